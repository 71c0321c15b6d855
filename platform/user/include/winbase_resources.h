// Finding and reading the resources of a module, and the language identifiers
// that select among their translations.
//
// Behaviour callers rely on:
// - Resources belong to the main program (plat/user/resource_table.h). A null
//   module handle or GetModuleHandleW(nullptr) selects them; any other handle
//   finds nothing: ERROR_RESOURCE_DATA_NOT_FOUND (1812).
// - Types and names are integer resources (MAKEINTRESOURCEW) or strings, which
//   compare case-insensitively; a string "#123" means the integer 123.
// - FindResourceExW with a language finds exactly that language; with
//   MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) it, like FindResourceW, takes the
//   best language for the user interface: the thread locale's own, another
//   sublanguage of it (Traditional and Simplified Chinese kept apart), the
//   neutral one, English (United States), any English, then any.
//   Missing type: ERROR_RESOURCE_TYPE_NOT_FOUND (1813); missing name:
//   ERROR_RESOURCE_NAME_NOT_FOUND (1814); missing language:
//   ERROR_RESOURCE_LANG_NOT_FOUND (1815).
// - LoadResource gives the data itself; LockResource returns it unchanged; the
//   data stays valid for the life of the process and must not be written.
#pragma once

#include "windef.h"

constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(WORD lang) { return static_cast<WORD>(lang & 0x3FF); }
constexpr WORD SUBLANGID(WORD lang) { return static_cast<WORD>(lang >> 10); }
constexpr WORD LANGIDFROMLCID(LCID lcid) { return static_cast<WORD>(lcid & 0xFFFF); }

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_SPANISH = 0x0A;
constexpr WORD LANG_FRENCH = 0x0C;
constexpr WORD LANG_ITALIAN = 0x10;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD LANG_DUTCH = 0x13;
constexpr WORD LANG_RUSSIAN = 0x19;

constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr WORD SUBLANG_CHINESE_TRADITIONAL = 0x01;
constexpr WORD SUBLANG_CHINESE_SIMPLIFIED = 0x02;
constexpr WORD SUBLANG_CHINESE_HONGKONG = 0x03;
constexpr WORD SUBLANG_CHINESE_SINGAPORE = 0x04;
constexpr WORD SUBLANG_CHINESE_MACAU = 0x05;
constexpr WORD SUBLANG_SPANISH_MODERN = 0x03;

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
