#include <string>

#include "errhandlingapi.h"
#include "plat/kernel/locale_table.h"
#include "winerror.h"
#include "winnls.h"

namespace {

// The text answering (lcid, type), or false with the last error set.
bool locale_text(LCID lcid, LCTYPE type, std::string& text) {
  if ((type & ~LOCALE_NOUSEROVERRIDE) != LOCALE_IDEFAULTANSICODEPAGE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  const auto* row = plat::kernel::locale_for_lcid(lcid);
  if (row == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  text = std::to_string(row->ansi_code_page);
  return true;
}

// The size protocol shared by both forms; Char is the output's character type.
template <typename Char>
int answer(LCID lcid, LCTYPE type, Char* out, int capacity) {
  if (capacity < 0 || (capacity > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  if (!locale_text(lcid, type, text)) return 0;
  int needed = static_cast<int>(text.size()) + 1;
  if (capacity == 0) return needed;
  if (capacity < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The text is decimal digits, the same in every character set.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<Char>(text[i]);
  out[text.size()] = Char{};
  return needed;
}

}  // namespace

LCID WINAPI GetThreadLocale() { return plat::kernel::process_locale().lcid; }

UINT WINAPI GetACP() { return plat::kernel::process_locale().ansi_code_page; }

int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  return answer(Locale, LCType, lpLCData, cchData);
}

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  return answer(Locale, LCType, lpLCData, cchData);
}
