// Locale queries. There is one locale per process, taken anew on every call from
// the first non-empty of LC_ALL, LC_MESSAGES and LANG ("ll_CC.codeset@mod"); the
// thread locale is that locale. The table (language_territory -> LCID and ANSI
// code page) is in src/locale_table.cpp: a known language with an unknown
// territory takes the language's first row; anything else (C, POSIX, unset) is
// English (United States), 0x0409 with code page 1252.
#pragma once

#include "windef.h"

using LCTYPE = DWORD;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// The one information type answered, as decimal text; LOCALE_NOUSEROVERRIDE may
// be combined with it. Any other type is ERROR_INVALID_FLAGS (1004), an unknown
// LCID ERROR_INVALID_PARAMETER (87).
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x00001004;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;

LCID WINAPI GetThreadLocale();
// The ANSI code page of the process locale.
UINT WINAPI GetACP();
// The result counts characters with the terminator; cchData 0 asks for the
// size; a buffer too small is 0 with ERROR_INSUFFICIENT_BUFFER (122).
int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
