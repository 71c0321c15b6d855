/*
 * Implements MultiByteToWideChar and WideCharToMultiByte over the code-page codec. Each call runs
 * in a fixed order: argument checks, resolving CP_ACP and CP_THREAD_ACP to the process locale's
 * ANSI page, page and flag checks, source length, overlap check, conversion, then delivery under
 * the size protocol. Every failure goes through fail, which sets the last error and returns 0.
 */
#include <cstring>
#include <string>

#include "errhandlingapi.h"
#include "plat/kernel/code_page_codec.h"
#include "plat/kernel/locale_table.h"
#include "stringapiset.h"
#include "winerror.h"

namespace {

UINT resolve(UINT code_page) {
  // The locale is read on every call, so a process whose locale maps to 1251 converts CP_ACP as
  // 1251.
  if (code_page == CP_ACP || code_page == CP_THREAD_ACP) return plat::kernel::process_locale().ansi_code_page;
  return code_page;
}

int fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return 0;
}

template <typename Char>
std::size_t source_length(const Char* source, int count) {
  if (count >= 0) return static_cast<std::size_t>(count);
  std::size_t n = 0;
  while (source[n] != Char{}) ++n;
  // For "ab" with -1 this gives 3, so the NUL comes out of the conversion as well.
  return n + 1;  // the terminator is converted too
}

// Hands the converted text to the caller under the size protocol.
template <typename Char>
int deliver(const std::basic_string<Char>& converted, Char* destination, int capacity) {
  // A result longer than INT32_MAX cannot be reported as an int count.
  if (converted.size() > static_cast<std::size_t>(INT32_MAX)) return fail(ERROR_INVALID_PARAMETER);
  int needed = static_cast<int>(converted.size());
  // A size query returns before the destination is touched, so a null destination is fine here.
  if (capacity == 0) return needed;
  // A destination too small receives nothing at all, not a truncated result.
  if (capacity < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(destination, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

bool overlaps(const void* a, std::size_t a_bytes, const void* b, std::size_t b_bytes) {
  auto a0 = reinterpret_cast<std::uintptr_t>(a);
  auto b0 = reinterpret_cast<std::uintptr_t>(b);
  // The ranges are half-open, so a destination starting exactly where the source ends does not
  // count as overlapping.
  return a0 < b0 + b_bytes && b0 < a0 + a_bytes;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  UINT code_page = resolve(CodePage);
  if (!plat::kernel::is_supported_code_page(code_page)) return fail(ERROR_INVALID_PARAMETER);
  // For UTF-8 only MB_ERR_INVALID_CHARS is accepted, so MB_PRECOMPOSED with CP_UTF8 gives
  // ERROR_INVALID_FLAGS. Other pages also accept MB_PRECOMPOSED, which changes nothing in the
  // conversion.
  DWORD allowed = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : (MB_PRECOMPOSED | MB_ERR_INVALID_CHARS);
  if ((dwFlags & ~allowed) != 0) return fail(ERROR_INVALID_FLAGS);

  std::size_t length = source_length(lpMultiByteStr, cbMultiByte);
  // The destination's extent is counted in bytes, two per WCHAR, to compare it with the source's
  // bytes.
  if (cchWideChar > 0 && overlaps(lpMultiByteStr, length, lpWideCharStr, cchWideChar * sizeof(WCHAR))) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  auto decoded = plat::kernel::decode(code_page, std::string_view(lpMultiByteStr, length));
  // Without the flag, the text with U+FFFD in it is delivered as a success.
  if (decoded.invalid && (dwFlags & MB_ERR_INVALID_CHARS) != 0) return fail(ERROR_NO_UNICODE_TRANSLATION);
  return deliver(decoded.text, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  UINT code_page = resolve(CodePage);
  if (!plat::kernel::is_supported_code_page(code_page)) return fail(ERROR_INVALID_PARAMETER);
  bool utf8 = code_page == CP_UTF8;
  if (utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr)) return fail(ERROR_INVALID_PARAMETER);
  // WC_NO_BEST_FIT_CHARS is accepted for non-UTF-8 pages but is not passed on to encode.
  DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  if ((dwFlags & ~allowed) != 0) return fail(ERROR_INVALID_FLAGS);

  std::size_t length = source_length(lpWideCharStr, cchWideChar);
  if (cbMultiByte > 0 && overlaps(lpWideCharStr, length * sizeof(WCHAR), lpMultiByteStr, cbMultiByte)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  // The default character is one character of the code page: at most a
  // double-byte pair.
  std::string_view default_char = "?";
  // strnlen caps the default character at two bytes, so "ab" is used whole and "abc" gives "ab".
  if (lpDefaultChar != nullptr) default_char = std::string_view(lpDefaultChar, strnlen(lpDefaultChar, 2));
  auto encoded = plat::kernel::encode(code_page, std::u16string_view(lpWideCharStr, length), default_char);
  // WC_ERR_INVALID_CHARS is allowed only for UTF-8, so this check applies to UTF-8 only.
  if (encoded.invalid && (dwFlags & WC_ERR_INVALID_CHARS) != 0) return fail(ERROR_NO_UNICODE_TRANSLATION);
  int result = deliver(encoded.bytes, lpMultiByteStr, cbMultiByte);
  // *lpUsedDefaultChar is written only on success, which includes a size query with a non-zero
  // result.
  if (result != 0 && lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = encoded.used_default ? TRUE : FALSE;
  return result;
}
