/*
 * Polls a condition every 20 ms, at least once even for zero seconds, returning true when it holds
 * or false after the deadline.
 */
#pragma once

#include <chrono>
#include <thread>

namespace e2e {

template <class F>
bool eventually(F condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
