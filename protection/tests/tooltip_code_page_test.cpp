/*
 * Tests how the tooltip code page is chosen. ChooseRoutine picks ThreadCodePage or LocaleCodePage
 * from an OS version record, ParseCodePageText turns locale digits into a number, and Current
 * answers through the routine installed on its first call.
 */
#include "tooltip_code_page.h"

#include <gtest/gtest.h>

#include <stringapiset.h>

namespace {

// Only the NT platform with a major version of 5 or more gets ThreadCodePage; NT 4, the other
// platforms and even a Win32s major of 10 get LocaleCodePage.
TEST(TooltipCodePageTest, RoutineFollowsPlatformAndMajorVersion) {
  struct Case {
    DWORD platform;
    DWORD major;
    bool threadCodePage;
  };
  const Case cases[] = {
      {VER_PLATFORM_WIN32_NT, 5, true},       {VER_PLATFORM_WIN32_NT, 6, true},
      {VER_PLATFORM_WIN32_NT, 4, false},      {VER_PLATFORM_WIN32_WINDOWS, 5, false},
      {VER_PLATFORM_WIN32_WINDOWS, 4, false}, {VER_PLATFORM_WIN32s, 10, false},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOW version{};
    version.dwPlatformId = c.platform;
    version.dwMajorVersion = c.major;
    const tooltip_code_page::Routine routine = tooltip_code_page::ChooseRoutine(version);
    EXPECT_EQ(routine == &tooltip_code_page::ThreadCodePage, c.threadCodePage) << c.platform << "." << c.major;
    EXPECT_EQ(routine == &tooltip_code_page::LocaleCodePage, !c.threadCodePage) << c.platform << "." << c.major;
  }
  // ThreadCodePage returns the CP_THREAD_ACP constant itself, not a resolved code page number.
  EXPECT_EQ(tooltip_code_page::ThreadCodePage(), CP_THREAD_ACP);
}

TEST(TooltipCodePageTest, LocaleTextIsReadDigitByDigitWithoutChecks) {
  struct Case {
    const char* text;
    UINT value;
  };
  const Case cases[] = {
      {"1252", 1252u}, {"932", 932u}, {"0", 0u}, {"", 0u},
      // A character other than a digit still adds (character - '0').
      {"1:", 1u * 10 + 10}, {"12a", 12u * 10 + ('a' - '0')},
  };
  // Each character does value = value * 10 + (c - '0'), so ':' adds 10 and "1:" gives 20, while
  // the empty string stays 0.
  for (const Case& c : cases) EXPECT_EQ(tooltip_code_page::ParseCodePageText(c.text), c.value) << '"' << c.text << '"';
}

TEST(TooltipCodePageTest, TheInstalledRoutineAnswersEveryCall) {
  // The first call goes through the selector, later ones straight to the
  // routine it installed; both give the same code page on this system.
  const UINT first = tooltip_code_page::Current();
  // This second call goes straight to the installed routine.
  EXPECT_EQ(tooltip_code_page::Current(), first);
  OSVERSIONINFOW version{};
  // GetVersionExW requires the size field to be filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  ASSERT_TRUE(GetVersionExW(&version));
  // Calling the chosen routine directly must match what Current reported.
  EXPECT_EQ(first, tooltip_code_page::ChooseRoutine(version)());
}

}  // namespace
