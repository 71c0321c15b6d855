/*
 * Tests the OS version predicates and the snapshot record they read. Each predicate takes an
 * OsVersionSnapshot, so the table test builds snapshots by hand with snapshot() and compares all
 * thirteen answers at once as a 0/1 string from answers(). MakeOsVersionSnapshot is checked for
 * copying a raw OSVERSIONINFOW record whole, including an unterminated service-pack array.
 * CurrentOsVersion is checked for handing one shared snapshot to concurrent callers that agrees
 * with GetVersionExW on the running system.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os_version.h"

namespace {

// Sets filled to 1 so the predicates treat the record as a successful query; the
// default-constructed OsVersionSnapshot{} used in the failed-query row answers only
// IsWin32sPlatform.
OsVersionSnapshot snapshot(DWORD platform, DWORD major, DWORD minor, std::u16string service_pack = u"") {
  OsVersionSnapshot os;
  os.filled = 1;
  os.PlatformId = platform;
  os.MajorVersion = major;
  os.MinorVersion = minor;
  os.ServicePack = std::move(service_pack);
  return os;
}

// The predicates in a fixed order, so a row of the table is a string of 0/1.
std::string answers(const OsVersionSnapshot& os) {
  // The order here must match the column header in TableOfReleases; adding a predicate means
  // adding a column to every expected string.
  int (*const predicates[])(const OsVersionSnapshot&) = {
      IsNTPlatform,       IsWin32sPlatform,     IsWindows95,        IsWindows98,       IsWindows98SE,
      IsWindows98OrLater, IsWindows98SEOrLater, IsWindowsMeOrLater, IsWindowsNT4,      IsWindows2000,
      IsWindows2000OrLater, IsWindowsXPOrLater, IsWindowsVistaOrLater};
  std::string out;
  for (auto predicate : predicates) {
    const int value = predicate(os);
    // Predicates return int, and the test requires exactly 0 or 1 rather than any nonzero value,
    // so callers may compare results directly.
    EXPECT_TRUE(value == 0 || value == 1);
    out += value ? '1' : '0';
  }
  return out;
}

TEST(OsVersionPredicatesTest, TableOfReleases) {
  struct Case {
    const char* what;
    OsVersionSnapshot os;
    // NT W32s 95 98 98SE 98+ 98SE+ Me+ NT4 2000 2000+ XP+ Vista+
    const char* expected;
  };
  // Platform 1 at 4.10 is 98: the text " A " or " a " marks SE, while "A", " A", " B " and no text
  // stay plain 98. Minor 90 is Me whatever the text, and a 9x major above 4 counts as Me or later.
  // Platform 2 rows step through NT4 (any 4.x), 2000 (5.0), XP or later (5.1, 5.2) and Vista or
  // later (6.x).
  const Case cases[] = {
      {"98 SE, \" A \"", snapshot(1, 4, 10, u" A "), "0001111000000"},
      {"98 SE, \" a \"", snapshot(1, 4, 10, u" a "), "0001111000000"},
      {"98, \"A\"", snapshot(1, 4, 10, u"A"), "0001010000000"},
      {"98, \" A\"", snapshot(1, 4, 10, u" A"), "0001010000000"},
      {"98, \" B \"", snapshot(1, 4, 10, u" B "), "0001010000000"},
      {"98, no text", snapshot(1, 4, 10), "0001010000000"},
      {"Me", snapshot(1, 4, 90), "0000011100000"},
      {"Me with \" A \"", snapshot(1, 4, 90, u" A "), "0000011100000"},
      {"95", snapshot(1, 4, 0), "0010000000000"},
      {"a later 9x major", snapshot(1, 5, 0), "0000011100000"},
      {"NT 4.0", snapshot(2, 4, 0), "1000000010000"},
      {"NT 4.5", snapshot(2, 4, 5), "1000000010000"},
      {"2000", snapshot(2, 5, 0), "1000000001100"},
      {"XP", snapshot(2, 5, 1), "1000000000110"},
      {"Server 2003", snapshot(2, 5, 2), "1000000000110"},
      {"Vista", snapshot(2, 6, 0), "1000000000111"},
      {"Linux 6.1 as NT", snapshot(2, 6, 1), "1000000000111"},
      {"failed query", OsVersionSnapshot{}, "0100000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(answers(c.os), c.expected) << c.what;
}

// On a 9x snapshot the call returns 0 and leaves the output string as it was; on NT it copies the
// snapshot's text, even an empty one, and returns 1.
TEST(OsVersionPredicatesTest, ServicePackNameOnlyOnNt) {
  std::u16string text = u"untouched";
  EXPECT_EQ(GetServicePackName(snapshot(1, 4, 10, u" A "), text), 0);
  EXPECT_EQ(text, u"untouched");
  EXPECT_EQ(GetServicePackName(snapshot(2, 5, 1, u"Service Pack 2"), text), 1);
  EXPECT_EQ(text, u"Service Pack 2");
  EXPECT_EQ(GetServicePackName(snapshot(2, 6, 0), text), 1);
  EXPECT_EQ(text, u"");
}

TEST(OsVersionSnapshotTest, RecordIsCopiedWhole) {
  OSVERSIONINFOW info{};
  info.dwMajorVersion = 4;
  info.dwMinorVersion = 10;
  info.dwBuildNumber = 0x040A08AE;  // 9x keeps version bits in the high word
  info.dwPlatformId = 1;
  // copy writes three characters without a terminator; the zero-initialised array supplies it.
  std::u16string(u" A ").copy(info.szCSDVersion, 3);
  const OsVersionSnapshot os = MakeOsVersionSnapshot(info);
  EXPECT_EQ(os.filled, 1u);
  EXPECT_EQ(os.BuildNumber, 0x040A08AEu);
  EXPECT_EQ(os.ServicePack, u" A ");
  // With all 128 characters filled and no terminator, the copy stops at the array's end, so the
  // text is exactly 128 characters long.
  std::fill(std::begin(info.szCSDVersion), std::end(info.szCSDVersion), u'x');  // no terminator
  EXPECT_EQ(MakeOsVersionSnapshot(info).ServicePack.size(), 128u);
}

TEST(OsVersionSnapshotTest, ProcessSnapshotIsTakenOnceFromTheSystem) {
  std::vector<const OsVersionSnapshot*> seen(8);
  std::vector<std::thread> threads;
  // Eight threads race on the first call; a single distinct address among them shows the snapshot
  // is built once and shared.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &CurrentOsVersion(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const OsVersionSnapshot*>(seen.begin(), seen.end()).size(), 1u);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  const OsVersionSnapshot& os = CurrentOsVersion();
  EXPECT_EQ(os.filled, 1u);
  EXPECT_EQ(os.MajorVersion, info.dwMajorVersion);
  EXPECT_EQ(os.MinorVersion, info.dwMinorVersion);
  // These expectations pin the host to platform 2 with no service-pack text, which the
  // parameterless IsNTPlatform and GetServicePackName also report.
  EXPECT_EQ(os.PlatformId, 2u);
  EXPECT_EQ(IsNTPlatform(), 1);
  std::u16string text = u"x";
  EXPECT_EQ(GetServicePackName(text), 1);
  EXPECT_EQ(text, u"");
}

}  // namespace
