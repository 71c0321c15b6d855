// Loading modules and finding their exports. A module is a shared object loaded
// with dlopen; HMODULE is the loader's handle for it, valid until the last
// FreeLibrary of that module.
//
// Behaviour callers rely on:
// - LoadLibraryW takes the path as UTF-16 and loads it with every symbol
//   resolved at once; a failure gives null and last error ERROR_MOD_NOT_FOUND
//   (126), a null or empty name ERROR_INVALID_PARAMETER (87). Loading a module
//   twice gives the same handle and needs two FreeLibrary calls.
// - GetProcAddress of a missing export, or of an export asked for by ordinal
//   (there are none here), gives null and ERROR_PROC_NOT_FOUND (127).
// - A handle this process did not get from LoadLibraryW or GetModuleHandleW (or
//   one already freed) is refused with ERROR_MOD_NOT_FOUND (126) instead of being
//   passed to the loader. FreeLibrary of the main program does nothing.
// - GetModuleHandleW(nullptr) is the main program; looking a module up by name
//   is not offered (null, ERROR_MOD_NOT_FOUND).
// - GetModuleFileNameW copies the module's full path; when it does not fit, the
//   path is cut to nSize - 1 characters plus NUL, the result is nSize and the
//   last error ERROR_INSUFFICIENT_BUFFER (122).
#pragma once

#include "windef.h"

using FARPROC = INT_PTR (*)();

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
