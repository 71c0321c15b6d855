/*
 * lstrcpynA and lstrcpynW share copy_bounded, which copies at most max_length - 1 characters and
 * always terminates when max_length is positive.
 */
#include "winbase_strings.h"

namespace {

template <typename Char>
Char* copy_bounded(Char* destination, const Char* source, int max_length) {
  if (destination == nullptr || source == nullptr) return nullptr;
  // With max_length 0 or less, the destination is returned untouched.
  if (max_length <= 0) return destination;
  int i = 0;
  // For example, max_length 4 turns "hello" into "hel"; max_length 1 gives an empty string.
  for (; i < max_length - 1 && source[i] != Char{}; ++i) destination[i] = source[i];
  destination[i] = Char{};
  return destination;
}

}  // namespace

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  return copy_bounded(lpString1, lpString2, iMaxLength);
}

LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  return copy_bounded(lpString1, lpString2, iMaxLength);
}
