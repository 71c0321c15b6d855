/*
 * Sets the handler once per process however many threads race to install it, and keeps the tally
 * in a relaxed atomic because only the count matters.
 */
#include "x11_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace plat::display::x11 {
namespace {

std::atomic<unsigned long> g_errors{0};

int count_error(Display*, XErrorEvent*) {
  g_errors.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

}  // namespace

void install_error_handler() {
  static std::once_flag once;
  std::call_once(once, [] { XSetErrorHandler(count_error); });
}

unsigned long error_count() { return g_errors.load(std::memory_order_relaxed); }

}  // namespace plat::display::x11
