/*
 * Takes one snapshot of the system version, on first use under std::call_once, and answers the
 * platform and release predicates from it. MakeOsVersionSnapshot turns a version record into a
 * snapshot without touching globals, so each predicate can also be asked about a given snapshot.
 * The argument-free forms go through CurrentOsVersion, which fills the snapshot before returning
 * it.
 */
#include "os_version.h"

#include <algorithm>
#include <mutex>

namespace {

// The process's snapshot; its string is constructed before the application
// starts and lives until exit.
OsVersionSnapshot g_snapshot;
std::once_flag g_snapshot_once;

// The service-pack text must equal this whole string apart from ASCII case: " a " matches, but "A"
// or " A B" does not.
constexpr char16_t kSecondEdition[] = u" A ";

bool second_edition(const OsVersionSnapshot& os) { return EqualsIgnoreCase(os.ServicePack, kSecondEdition); }

// Only ASCII a to z are folded; every other character compares as it is.
char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

OsVersionSnapshot MakeOsVersionSnapshot(const OSVERSIONINFOW& info) {
  OsVersionSnapshot os;
  os.MajorVersion = info.dwMajorVersion;
  os.MinorVersion = info.dwMinorVersion;
  os.BuildNumber = info.dwBuildNumber;
  os.PlatformId = info.dwPlatformId;
  const auto* text = info.szCSDVersion;
  // Copies up to the first NUL, or the whole array when it holds no terminator, so a full
  // unterminated field cannot overrun.
  os.ServicePack.assign(text, std::find(text, text + std::size(info.szCSDVersion), u'\0'));
  os.filled = 1;
  return os;
}

void LoadOsVersionSnapshot() {
  // Only the first caller runs the lambda; concurrent callers wait until it finishes, so no caller
  // sees a half-written snapshot.
  std::call_once(g_snapshot_once, [] {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) info = OSVERSIONINFOW{};  // a failed query counts as all zero
    g_snapshot = MakeOsVersionSnapshot(info);
  });
}

const OsVersionSnapshot& CurrentOsVersion() {
  LoadOsVersionSnapshot();
  return g_snapshot;
}

int IsNTPlatform(const OsVersionSnapshot& os) { return os.PlatformId == 2; }
int IsWin32sPlatform(const OsVersionSnapshot& os) { return os.PlatformId == 0; }
int IsWindows95(const OsVersionSnapshot& os) {
  return os.PlatformId == 1 && os.MajorVersion == 4 && os.MinorVersion == 0;
}
int IsWindows98(const OsVersionSnapshot& os) {
  return os.PlatformId == 1 && os.MajorVersion == 4 && os.MinorVersion == 10;
}
// Needs both 4.10 and the edition text: 4.10 with " A " gives 1, 4.10 with an empty text gives 0.
int IsWindows98SE(const OsVersionSnapshot& os) { return IsWindows98(os) && second_edition(os); }
int IsWindows98OrLater(const OsVersionSnapshot& os) {
  return os.PlatformId == 1 && (os.MajorVersion > 4 || (os.MajorVersion == 4 && os.MinorVersion >= 10));
}
int IsWindows98SEOrLater(const OsVersionSnapshot& os) {
  return os.PlatformId == 1 &&
         (os.MajorVersion > 4 ||
          (os.MajorVersion == 4 && (os.MinorVersion >= 90 || (os.MinorVersion >= 10 && second_edition(os)))));
}
int IsWindowsMeOrLater(const OsVersionSnapshot& os) {
  return os.PlatformId == 1 && (os.MajorVersion > 4 || (os.MajorVersion == 4 && os.MinorVersion >= 90));
}
int IsWindowsNT4(const OsVersionSnapshot& os) { return os.PlatformId == 2 && os.MajorVersion == 4; }
int IsWindows2000(const OsVersionSnapshot& os) {
  return os.PlatformId == 2 && os.MajorVersion == 5 && os.MinorVersion == 0;
}
int IsWindows2000OrLater(const OsVersionSnapshot& os) { return os.PlatformId == 2 && os.MajorVersion >= 5; }
int IsWindowsXPOrLater(const OsVersionSnapshot& os) {
  return os.PlatformId == 2 && (os.MajorVersion > 5 || (os.MajorVersion == 5 && os.MinorVersion >= 1));
}
// Any NT release with a major version of 6 or more.
int IsWindowsVistaOrLater(const OsVersionSnapshot& os) { return os.PlatformId == 2 && os.MajorVersion > 5; }

int GetServicePackName(const OsVersionSnapshot& os, std::u16string& text) {
  // Off the NT platform the output string is left as it was.
  if (os.PlatformId != 2) return 0;
  text = os.ServicePack;
  return 1;
}

// Each form without arguments first ensures the snapshot is loaded, so any of them may be the
// first call.
int IsNTPlatform() { return IsNTPlatform(CurrentOsVersion()); }
int IsWin32sPlatform() { return IsWin32sPlatform(CurrentOsVersion()); }
int IsWindows95() { return IsWindows95(CurrentOsVersion()); }
int IsWindows98() { return IsWindows98(CurrentOsVersion()); }
int IsWindows98SE() { return IsWindows98SE(CurrentOsVersion()); }
int IsWindows98OrLater() { return IsWindows98OrLater(CurrentOsVersion()); }
int IsWindows98SEOrLater() { return IsWindows98SEOrLater(CurrentOsVersion()); }
int IsWindowsMeOrLater() { return IsWindowsMeOrLater(CurrentOsVersion()); }
int IsWindowsNT4() { return IsWindowsNT4(CurrentOsVersion()); }
int IsWindows2000() { return IsWindows2000(CurrentOsVersion()); }
int IsWindows2000OrLater() { return IsWindows2000OrLater(CurrentOsVersion()); }
int IsWindowsXPOrLater() { return IsWindowsXPOrLater(CurrentOsVersion()); }
int IsWindowsVistaOrLater() { return IsWindowsVistaOrLater(CurrentOsVersion()); }
int GetServicePackName(std::u16string& text) { return GetServicePackName(CurrentOsVersion(), text); }
