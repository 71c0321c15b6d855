/*
 * Tests WideCharToMultiByte and MultiByteToWideChar on code pages 932, 936, 949, 950, 1251, 1252
 * and UTF-8. It covers round trips, the -1 terminated-source form, buffer sizing, the default
 * character for text a page cannot hold, malformed input in lenient and strict modes, argument and
 * flag errors, and CP_ACP following the locale. Most cases use the two-call pattern of
 * to_multibyte and to_wide: first a size query with a null buffer, then a conversion into exactly
 * that many units.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "errhandlingapi.h"
#include "stringapiset.h"
#include "winerror.h"

namespace {

// default_char and used_default go to both calls, so the flag also reflects the second call. If
// the size query fails and returns 0, the result is an empty string and the written == needed
// check still passes, so callers must compare the output itself.
std::string to_multibyte(UINT code_page, std::u16string_view text, BOOL* used_default = nullptr,
                         const char* default_char = nullptr) {
  int needed = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   default_char, used_default);
  std::string out(static_cast<std::size_t>(needed), '\0');
  int written = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), needed,
                                    default_char, used_default);
  EXPECT_EQ(written, needed);
  return out;
}

// Same two-call pattern in the other direction. The flags go to both the size query and the
// conversion.
std::u16string to_wide(UINT code_page, std::string_view bytes, DWORD flags = 0) {
  int needed = MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  int written = MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), needed);
  EXPECT_EQ(written, needed);
  return out;
}

struct RoundTrip {
  UINT code_page;
  std::u16string text;
  std::string bytes;
};

class CodePageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTrip, ConvertsBothWays) {
  const auto& c = GetParam();
  // Starts TRUE so that EXPECT_FALSE below proves the call cleared the flag rather than leaving it
  // untouched.
  BOOL used_default = TRUE;
  // UTF-8 gets a null flag pointer because passing one with CP_UTF8 is an argument error (see
  // ArgumentErrors).
  EXPECT_EQ(to_multibyte(c.code_page, c.text, c.code_page == CP_UTF8 ? nullptr : &used_default), c.bytes);
  if (c.code_page != CP_UTF8) {
    EXPECT_FALSE(used_default);
  }
  // The reverse direction runs with MB_ERR_INVALID_CHARS, so every byte string in the table must
  // be fully valid in its page.
  EXPECT_EQ(to_wide(c.code_page, c.bytes, MB_ERR_INVALID_CHARS), c.text);
}

// Each row pairs a code page with text and its exact bytes. The 1252 row also carries the bytes
// that page leaves without a character, which must come back as the C1 controls of the same value.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageRoundTrip,
    ::testing::Values(
        // "Hard disk protection" in Japanese.
        RoundTrip{932, u"\u30CF\u30FC\u30C9\u30C7\u30A3\u30B9\u30AF\u4FDD\u8B77",
                  "\x83\x6E\x81\x5B\x83\x68\x83\x66\x83\x42\x83\x58\x83\x4E\x95\xDB\x8C\xEC"},
        RoundTrip{932, u"A\u632F\u52D5z", "A\x90\x55\x93\xAE" "z"},
        RoundTrip{936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        RoundTrip{949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},
        RoundTrip{950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
        RoundTrip{1252, u"\u20AC \u00E9\u00FF \u0081\u008D\u008F\u0090\u009D \u0178", "\x80 \xE9\xFF \x81\x8D\x8F\x90\x9D \x9F"},
        RoundTrip{1251, u"\u041F\u0440\u0438", "\xCF\xF0\xE8"},
        RoundTrip{CP_UTF8, u"a\u00E9\u4E2D\U0001F600", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"}));

// The tooltip's path: a string table text converted with the terminator, into
// a buffer of 2 * length + 2 bytes.
TEST(CodePageConversion, TerminatedSourceCountsTheTerminator) {
  const char16_t* text = u"\u632F\u52D5";
  char buffer[2 * 2 + 2];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  // With length -1 the terminator is counted: two characters of two bytes each plus one zero byte
  // give 5.
  EXPECT_EQ(WideCharToMultiByte(932, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(932, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(buffer, 5), std::string("\x90\x55\x93\xAE\0", 5));
  // The buffer holds 6 bytes, and the sixth still being '#' shows that exactly the counted 5 were
  // written.
  EXPECT_EQ(buffer[5], '#');

  WCHAR wide[4];
  // Narrow to wide with -1 gives two characters plus the terminator, 3 in all. The terminator is
  // written, which lets the u16string be built from the bare array.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x90\x55\x93\xAE", -1, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"\u632F\u52D5");
}

TEST(CodePageConversion, TooSmallBufferFailsAndWritesNothing) {
  char narrow[4] = {'#', '#', '#', '#'};
  SetLastError(0);
  // The text needs 5 bytes with its terminator but only 4 are offered, so the call fails as a
  // whole. narrow[0] staying '#' shows no partial result was written.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u632F\u52D5", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(narrow[0], '#');
  WCHAR wide[2] = {u'#', u'#'};
  SetLastError(0);
  // "abc" with -1 needs 4 WCHARs and the buffer has 2.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wide[0], u'#');
}

TEST(CodePageConversion, MissingCharactersBecomeTheDefaultCharacter) {
  BOOL used_default = FALSE;
  // A character outside 1252 and a surrogate pair each become one '?', because the pair counts as
  // a single character.
  EXPECT_EQ(to_multibyte(1252, u"a\u632Fb\U0001F600c", &used_default), "a?b?c");
  EXPECT_TRUE(used_default);
  // A caller-supplied default character takes the place of '?'.
  EXPECT_EQ(to_multibyte(932, u"a\u00E9", &used_default, "*"), "a*");
  EXPECT_TRUE(used_default);
  EXPECT_EQ(to_multibyte(932, u"a\xD800", &used_default), "a?") << "unpaired surrogate";
  EXPECT_TRUE(used_default);
}

TEST(CodePageConversion, InvalidSequences) {
  struct Case {
    UINT code_page;
    std::string bytes;
    std::u16string lenient;
  };
  // Each malformed input decodes leniently to U+FFFD and fails under MB_ERR_INVALID_CHARS with
  // ERROR_NO_UNICODE_TRANSLATION. The number of replacements differs by case: a sequence cut short
  // at the end gives one, while the overlong, surrogate and out-of-range forms give one per byte.
  const Case cases[] = {
      {CP_UTF8, "a\xC3(", u"a\uFFFD("},
      {CP_UTF8, "\xE2\x82", u"\uFFFD"},           // cut at the end: one replacement
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},     // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {932, "a\x83", u"a\uFFFD"},                 // lead byte without its trail
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_wide(c.code_page, c.bytes), c.lenient) << c.code_page;
    SetLastError(0);
    WCHAR out[16];
    EXPECT_EQ(MultiByteToWideChar(c.code_page, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                  out, 16),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
  // A lone low surrogate becomes the UTF-8 replacement character by default. With
  // WC_ERR_INVALID_CHARS the same input makes the conversion fail instead.
  EXPECT_EQ(to_multibyte(CP_UTF8, u"a\xDC00z"), "a\xEF\xBF\xBDz");
  char out[16];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xDC00z", 3, out, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePageConversion, ArgumentErrors) {
  char narrow[8];
  WCHAR wide[8];
  BOOL used = FALSE;
  struct Case {
    const char* what;
    std::function<int()> call;
    LONG error;
  };
  // Every case must return 0 and set its own last error. Clearing the error first shows the value
  // comes from that call. The cases are an unknown page number, a zero source length, a null
  // source or destination, overlapping source and destination, a used-default pointer with UTF-8,
  // and flag values the call does not accept.
  const Case cases[] = {
      {"unknown page", [&] { return WideCharToMultiByte(12345, 0, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"zero length", [&] { return WideCharToMultiByte(1252, 0, u"a", 0, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"null source", [&] { return MultiByteToWideChar(1252, 0, nullptr, 1, wide, 8); }, ERROR_INVALID_PARAMETER},
      {"null destination", [&] { return MultiByteToWideChar(1252, 0, "a", 1, nullptr, 8); }, ERROR_INVALID_PARAMETER},
      {"same buffer", [&] { return MultiByteToWideChar(1252, 0, narrow, 1, reinterpret_cast<WCHAR*>(narrow), 4); },
       ERROR_INVALID_PARAMETER},
      {"utf-8 default", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used); },
       ERROR_INVALID_PARAMETER},
      {"bad flags", [&] { return WideCharToMultiByte(1252, 0x0200, u"a", 1, narrow, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {"utf-8 precomposed", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8); },
       ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.what;
  }
}

// The environment is process-wide, so the test puts LC_ALL back, or unsets it, at the end. Under
// ja_JP both CP_ACP and CP_THREAD_ACP map to page 932. Under de_DE the page is 1252, so é keeps
// its byte and the CJK character becomes '?'.
TEST(CodePageConversion, AnsiCodePageFollowsTheProcessLocale) {
  const char* saved = std::getenv("LC_ALL");
  std::string previous = saved ? saved : "";
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(to_multibyte(CP_ACP, u"\u632F"), "\x90\x55");
  EXPECT_EQ(to_multibyte(CP_THREAD_ACP, u"\u632F"), "\x90\x55");
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(to_multibyte(CP_THREAD_ACP, u"\u00E9\u632F"), "\xE9?");
  if (saved) {
    setenv("LC_ALL", previous.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
