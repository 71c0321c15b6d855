// Which platform and release the process runs on: one snapshot of the system
// version, taken on first use, and predicates answered from it. The snapshot
// is filled from a version record by a pure function, and every predicate has
// a form that takes a snapshot, so other platforms can be asked about too.
#pragma once

#include <string>

#include "sysinfoapi.h"

struct OsVersionSnapshot {
  DWORD filled = 0;
  DWORD MajorVersion = 0;
  DWORD MinorVersion = 0;
  DWORD BuildNumber = 0;  // all 32 bits, as reported
  DWORD PlatformId = 0;   // 0 Win32s, 1 Windows 95/98/Me, 2 NT
  std::u16string ServicePack;
};

// The snapshot a version record gives (filled set).
OsVersionSnapshot MakeOsVersionSnapshot(const OSVERSIONINFOW& info);

// Fills the process's snapshot once; a failed query leaves it all zero.
// Safe to call from several threads at once.
void LoadOsVersionSnapshot();
// The process's snapshot, filled first if need be.
const OsVersionSnapshot& CurrentOsVersion();

// Whole-string comparison ignoring the case of ASCII letters.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

int IsNTPlatform(const OsVersionSnapshot& os);
int IsWin32sPlatform(const OsVersionSnapshot& os);
int IsWindows95(const OsVersionSnapshot& os);
int IsWindows98(const OsVersionSnapshot& os);
int IsWindows98SE(const OsVersionSnapshot& os);
int IsWindows98OrLater(const OsVersionSnapshot& os);
int IsWindows98SEOrLater(const OsVersionSnapshot& os);
int IsWindowsMeOrLater(const OsVersionSnapshot& os);
int IsWindowsNT4(const OsVersionSnapshot& os);
int IsWindows2000(const OsVersionSnapshot& os);
int IsWindows2000OrLater(const OsVersionSnapshot& os);
int IsWindowsXPOrLater(const OsVersionSnapshot& os);
int IsWindowsVistaOrLater(const OsVersionSnapshot& os);
// 1 with the text assigned on the NT platform; otherwise 0, text untouched.
int GetServicePackName(const OsVersionSnapshot& os, std::u16string& text);

// The same questions about the running system.
int IsNTPlatform();
int IsWin32sPlatform();
int IsWindows95();
int IsWindows98();
int IsWindows98SE();
int IsWindows98OrLater();
int IsWindows98SEOrLater();
int IsWindowsMeOrLater();
int IsWindowsNT4();
int IsWindows2000();
int IsWindows2000OrLater();
int IsWindowsXPOrLater();
int IsWindowsVistaOrLater();
int GetServicePackName(std::u16string& text);
