// The process locale as the platform's locale identifiers see it: which LCID
// and ANSI code page a Linux locale name stands for.
#pragma once

#include <string_view>

#include "windef.h"

namespace plat::kernel {

struct LocaleRow {
  std::string_view name;  // language_territory, as in a Linux locale name
  LCID lcid;
  UINT ansi_code_page;
};

// "ja_JP.UTF-8@mod" -> the ja_JP row; a known language with another territory
// -> that language's first row; C, POSIX, empty or unknown -> en_US.
const LocaleRow& locale_for_name(std::string_view locale_name);

// The row of an LCID (sort bits ignored); the process locale for the default
// identifiers; the invariant locale's code page 1252 for LOCALE_INVARIANT;
// null when unknown.
const LocaleRow* locale_for_lcid(LCID lcid);

// The row of the process locale: the first non-empty of LC_ALL, LC_MESSAGES,
// LANG, read anew on every call.
const LocaleRow& process_locale();

}  // namespace plat::kernel
