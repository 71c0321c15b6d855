/*
 * Tests round trips of well-formed text, U+FFFD for truncated, overlong and surrogate-encoding
 * UTF-8 and for lone surrogates, case-insensitive comparison across ASCII, Latin-1 and Cyrillic,
 * and wide_length on null.
 */
#include "plat/utf16.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16, ConvertsBothWaysWithoutLoss) {
  const Conversion cases[] = {
      {"", u""},
      {"Enable", u"Enable"},
      {"Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},
      {"\xE8\xA8\xAD\xE5\xAE\x9A", u"\u8A2D\u5B9A"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  // Each case runs in both directions, so each encoder must produce exactly the form the table
  // holds.
  for (const auto& c : cases) {
    EXPECT_EQ(plat::to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(plat::to_utf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  // A lead byte cut off at the end becomes one replacement, and the preceding 'a' survives.
  EXPECT_EQ(plat::to_utf16("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(plat::to_utf16("\xC0\x80"), u"\uFFFD");  // overlong NUL
  EXPECT_EQ(plat::to_utf16("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
  const char16_t lone_high[] = {0xD800, u'x', 0};
  EXPECT_EQ(plat::to_utf8(lone_high), "\xEF\xBF\xBDx");
}

TEST(Utf16, ComparesNamesIgnoringCase) {
  EXPECT_TRUE(plat::equal_ignore_case(u"Software\\Korvane", u"SOFTWARE\\korvane"));
  EXPECT_TRUE(plat::equal_ignore_case(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
  EXPECT_TRUE(plat::equal_ignore_case(u"\u0436", u"\u0416"));
  EXPECT_FALSE(plat::equal_ignore_case(u"Sense", u"Senses"));
  // The folded units C and D decide, so the result is negative.
  EXPECT_LT(plat::compare_ignore_case(u"abc", u"ABD"), 0);
  EXPECT_GT(plat::compare_ignore_case(u"b", u"A"), 0);
  EXPECT_EQ(plat::wide_length(nullptr), 0u);
  EXPECT_EQ(plat::wide_length(u"four"), 4u);
}

}  // namespace
