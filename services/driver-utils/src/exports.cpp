// The library's four exports, with C linkage, as the binding looks them up.
#include <atomic>
#include <span>

#include "driver_utils/function_set.h"
#include "winerror.h"

namespace {
std::atomic<LONG> references{0};
}  // namespace

// Nonzero (1) when `query` is a presence query for a configured function.
extern "C" __attribute__((visibility("default"))) INT KuIsSupportedFunction(const unsigned char* query) {
  if (query == nullptr) return 0;
  auto function = driver_utils::presence_query_function(std::span<const unsigned char, driver_utils::kQueryBytes>(
      query, driver_utils::kQueryBytes));
  return function && driver_utils::is_function_present(*function) ? 1 : 0;
}

// There is no driver behind this library on Linux: every call is answered with
// ERROR_NOT_SUPPORTED (50).
extern "C" __attribute__((visibility("default"))) INT KuCallDriver(INT, INT) { return ERROR_NOT_SUPPORTED; }

// The count of references the library's clients hold; both return the new count.
extern "C" __attribute__((visibility("default"))) INT AddRef() { return ++references; }

extern "C" __attribute__((visibility("default"))) INT RemoveRef() {
  LONG current = references.load();
  while (current > 0 && !references.compare_exchange_weak(current, current - 1)) {
  }
  return current > 0 ? current - 1 : 0;
}
