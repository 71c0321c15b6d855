/*
 * Tests how the locale environment variables pick the thread LCID and the ANSI code page, and
 * checks the GetLocaleInfoA/W size protocol and its errors. The fixture saves LC_ALL, LC_MESSAGES
 * and LANG in SetUp and restores or unsets each in TearDown, so test cases may change them freely.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "errhandlingapi.h"
#include "winerror.h"
#include "winnls.h"

namespace {

// Sets the locale variables for one test and puts the old ones back after.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  void SetUp() override {
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kVariables[i]);
      // nullopt records "unset" separately from an empty value, so TearDown unsets the variable
      // instead of setting it to an empty string.
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < 3; ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  // A null argument unsets that variable, so a case can make lookup fall through to the next
  // variable.
  static void set(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* values[] = {lc_all, lc_messages, lang};
    for (std::size_t i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kVariables[i], values[i], 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }

 private:
  std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, ProcessLocaleGivesLcidAndAnsiCodePage) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    LCID lcid;
    UINT acp;
  };
  // The rows show the order of precedence: LC_ALL first, then LC_MESSAGES, then LANG, with empty
  // values skipped. A codeset or @modifier does not change the result. C, POSIX, C.UTF-8, unknown
  // names and no variable at all each give 0x0409 and 1252.
  const Case cases[] = {
      {"ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", 0x0411, 932},
      {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", 0x0407, 1252},
      {"", "", "ja_JP.eucJP@mod", 0x0411, 932},
      {nullptr, nullptr, "zh_CN.GB18030", 0x0804, 936},
      {nullptr, nullptr, "zh_TW.UTF-8", 0x0404, 950},
      {nullptr, nullptr, "ko_KR.UTF-8", 0x0412, 949},
      {nullptr, nullptr, "ru_RU.UTF-8", 0x0419, 1251},
      {nullptr, nullptr, "de_LU.UTF-8", 0x0407, 1252},  // the language's main row
      {nullptr, nullptr, "C", 0x0409, 1252},
      {nullptr, nullptr, "POSIX", 0x0409, 1252},
      {nullptr, nullptr, "C.UTF-8", 0x0409, 1252},
      {nullptr, nullptr, "xx_YY", 0x0409, 1252},
      {nullptr, nullptr, nullptr, 0x0409, 1252},
  };
  for (const auto& c : cases) {
    set(c.lc_all, c.lc_messages, c.lang);
    EXPECT_EQ(GetThreadLocale(), c.lcid) << (c.lang ? c.lang : "(unset)");
    EXPECT_EQ(GetACP(), c.acp) << (c.lang ? c.lang : "(unset)");
    char text[8] = {};
    // The LOCALE_IDEFAULTANSICODEPAGE text must match GetACP as a decimal string. Passing 7 keeps
    // the last byte of the zeroed array as a terminator.
    ASSERT_GT(GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, text, 7), 0);
    EXPECT_EQ(std::string(text), std::to_string(c.acp));
  }
}

TEST_F(LocaleEnvironment, LocaleInfoSizeProtocolAndErrors) {
  set("ja_JP.UTF-8", nullptr, nullptr);
  // A null buffer with size 0 asks for the length, which includes the terminator: "932" needs 4.
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 4);
  char narrow[8] = "#######";
  SetLastError(0);
  // A size of 3 is one short, so the call fails and reports ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, narrow, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, narrow, 4), 4);
  EXPECT_STREQ(narrow, "932");

  WCHAR wide[8] = {};
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_NOUSEROVERRIDE, wide, 8), 5);
  EXPECT_EQ(std::u16string(wide), u"1252");
  // LOCALE_USER_DEFAULT follows the ja_JP environment set at the top of the test, so it yields
  // 932.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"932");
  EXPECT_EQ(GetLocaleInfoW(0x00010411, LOCALE_IDEFAULTANSICODEPAGE, wide, 8), 4) << "sort bits are ignored";
  EXPECT_EQ(GetLocaleInfoW(LOCALE_INVARIANT, LOCALE_IDEFAULTANSICODEPAGE, wide, 8), 5);
  EXPECT_EQ(std::u16string(wide), u"1252");

  struct Failure {
    LCID lcid;
    LCTYPE type;
    LONG error;
  };
  const Failure failures[] = {{0x1234, LOCALE_IDEFAULTANSICODEPAGE, ERROR_INVALID_PARAMETER},
                              {0x0411, 0x0002, ERROR_INVALID_FLAGS}};
  for (const auto& f : failures) {
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(f.lcid, f.type, narrow, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(f.error));
  }
}

}  // namespace
