// Conversion between UTF-16 and the multibyte code pages.
//
// Code pages: CP_ACP (0) and CP_THREAD_ACP (3) stand for the process locale's
// ANSI code page (see winnls.h). CP_UTF8 (65001) and 1252 are converted here;
// 1252 maps its five undefined bytes to U+0081, U+008D, U+008F, U+0090 and
// U+009D and back, as the platform does. The East-Asian pages 932, 936, 949 and
// 950 and the other ANSI pages 874, 1250, 1251 and 1253-1258 go through iconv.
// Any other code page is ERROR_INVALID_PARAMETER (87).
//
// Protocol (both directions):
// - A source length of -1 means NUL-terminated, and the terminator is converted
//   and counted too; 0 or below -1 is ERROR_INVALID_PARAMETER.
// - A destination size of 0 asks for the size needed; nothing is written.
// - A destination too small gives 0 and ERROR_INSUFFICIENT_BUFFER (122).
// - WideCharToMultiByte writes the default character (lpDefaultChar or '?') for
//   a character the code page lacks and sets *lpUsedDefaultChar; for CP_UTF8
//   both must be null and an unpaired surrogate becomes U+FFFD, or fails with
//   ERROR_NO_UNICODE_TRANSLATION (1113) under WC_ERR_INVALID_CHARS.
// - MultiByteToWideChar turns an invalid or incomplete sequence into U+FFFD, or
//   fails with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS.
// - Unknown flags are ERROR_INVALID_FLAGS (1004).
#pragma once

#include "windef.h"

using LPCCH = const CHAR*;
using LPCWCH = const WCHAR*;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);
