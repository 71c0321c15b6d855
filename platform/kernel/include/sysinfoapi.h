// Version of the running system.
//
// On Linux the record comes from uname(2): the kernel release
// "<major>.<minor>.<patch>[-suffix]" gives MajorVersion, MinorVersion and
// BuildNumber (the patch level; missing numbers read 0), the platform is always
// VER_PLATFORM_WIN32_NT and there is no service-pack text.
#pragma once

#include "windef.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using POSVERSIONINFOW = OSVERSIONINFOW*;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
static_assert(sizeof(OSVERSIONINFOW) == 276);

// FALSE with ERROR_INSUFFICIENT_BUFFER when dwOSVersionInfoSize is not
// sizeof(OSVERSIONINFOW); FALSE with ERROR_INVALID_PARAMETER for a null record.
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
