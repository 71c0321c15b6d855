/*
 * Checks the Interlocked calls. Exchange returns the old value, increment and decrement return the
 * new one, and concurrent updates from four threads lose no step.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "interlockedapi.h"

namespace {

TEST(Interlocked, ExchangeReturnsThePreviousValue) {
  LONG volatile value = 7;
  EXPECT_EQ(InterlockedExchange(&value, -3), 7);
  EXPECT_EQ(InterlockedExchange(&value, 11), -3);
  EXPECT_EQ(value, 11);

  int a = 0, b = 0;
  PVOID volatile pointer = &a;
  EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
  EXPECT_EQ(pointer, &b);
}

TEST(Interlocked, IncrementAndDecrementReturnTheNewValueAndLoseNothing) {
  LONG volatile counter = 0;
  EXPECT_EQ(InterlockedIncrement(&counter), 1);
  EXPECT_EQ(InterlockedDecrement(&counter), 0);
  EXPECT_EQ(InterlockedDecrement(&counter), -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&counter, t] {
      for (int i = 0; i < 50000; ++i) {
        if (t % 2 == 0) {
          InterlockedIncrement(&counter);
          InterlockedIncrement(&counter);
        } else {
          InterlockedDecrement(&counter);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Starting from -1, the two even-numbered threads add 2 × 50000 each and the two odd ones
  // subtract 50000 each: -1 + 200000 - 100000 = 99999.
  EXPECT_EQ(counter, -1 + 2 * 2 * 50000 - 2 * 50000);
}

}  // namespace
