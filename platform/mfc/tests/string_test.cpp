// CString: the formatter over UTF-16, comparisons and buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "afx.h"
#include "plat/utf16.h"

namespace {

// Converts to UTF-8 only for the failure message.
std::string narrow(const CString& s) { return plat::to_utf8(s.view()); }

// actual is formatted while the array is built, so every format runs before any check.
struct FormatCase {
  const char* name;
  CString actual;
  const char16_t* expected;
};

// Forwards the arguments unchanged to Format on a fresh string.
CString fmt(LPCWSTR format, const auto&... args) {
  CString s;
  s.Format(format, args...);
  return s;
}

}  // namespace

TEST(MfcString, FormatCases) {
  const WCHAR unterminated[3] = {u'a', u'b', u'c'};  // read no further than the precision
  const CString word(u"word");
  // Integer size prefixes truncate before printing: %ld of 0x1FFFFFFFF keeps the low 32 bits
  // 0xFFFFFFFF, read as -1, and %hd of 70000 (0x11170) keeps 0x1170, which is 4464. A missing or
  // mistyped argument writes nothing for its conversion, while an unknown or unfinished one is
  // copied as written.
  const FormatCase cases[] = {
      {"plain", fmt(u"no conversions"), u"no conversions"},
      {"percent", fmt(u"100%%"), u"100%"},
      {"decimal", fmt(u"%d|%i", 42, -7), u"42|-7"},
      {"int min", fmt(u"%d", INT_MIN), u"-2147483648"},
      {"unsigned", fmt(u"%u", 4000000000u), u"4000000000"},
      {"negative as unsigned is 32-bit", fmt(u"%u %x", -1, -1), u"4294967295 ffffffff"},
      {"hex", fmt(u"%x %X %#x %08X", 255, 255, 255, 0xBEEF), u"ff FF 0xff 0000BEEF"},
      {"octal", fmt(u"%o %#o", 8, 8), u"10 010"},
      {"widths", fmt(u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, -42, 42, 42), u"[   42][42   ][-0042][+42][ 42]"},
      {"star width", fmt(u"[%*d][%-*d]", 4, 7, 3, 7), u"[   7][7  ]"},
      {"precision on ints", fmt(u"%.3d|%.0d", 5, 0), u"005|"},
      {"64-bit sizes", fmt(u"%I64d %lld %I64u", INT64_MIN, 1LL << 40, UINT64_MAX),
       u"-9223372036854775808 1099511627776 18446744073709551615"},
      {"l is 32 bits", fmt(u"%ld", 0x1FFFFFFFFLL), u"-1"},
      {"h is 16 bits", fmt(u"%hd %hu", 70000, 70000), u"4464 4464"},
      {"wide string", fmt(u"<%s>", u"Zwölf"), u"<Zwölf>"},
      {"CString argument", fmt(u"%s=%d", word, 1), u"word=1"},
      {"string width and precision", fmt(u"[%6s][%-6s][%.2s]", u"abc", u"abc", u"abc"), u"[   abc][abc   ][ab]"},
      {"precision stops reading", fmt(u"%.3s", static_cast<const WCHAR*>(unterminated)), u"abc"},
      {"narrow string", fmt(u"%S and %hs", "ascii", "日本"), u"ascii and 日本"},
      {"null string", fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
      {"character", fmt(u"%c%c%3c", u'A', u'é', u'z'), u"Aé  z"},
      {"narrow character", fmt(u"%C", 'q'), u"q"},
      {"floating", fmt(u"%.2f %e %g", 3.14159, 1500.0, 0.5), u"3.14 1.500000e+03 0.5"},
      {"missing argument writes nothing", fmt(u"a%db%sc", 1), u"a1bc"},
      {"wrong type writes nothing", fmt(u"[%d][%s]", u"text", 5), u"[][]"},
      {"unknown conversion kept", fmt(u"%y%d", 3), u"%y3"},
      {"unfinished conversion kept", fmt(u"end%-5"), u"end%-5"},
      {"%n never writes", fmt(u"x%ny", 0), u"xy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.view(), std::u16string_view(c.expected)) << c.name << ": got " << narrow(c.actual);
  }
}

TEST(MfcString, ComparisonsAndSlices) {
  const CString a(u"Hello"), b(u"hello");
  EXPECT_TRUE(a == u"Hello");
  EXPECT_TRUE(a != b);
  // Compare is ordinal: 'l' sorts before 'p', so hello is less than help.
  EXPECT_LT(b.Compare(u"help"), 0);
  EXPECT_GT(a.Compare(u"Hell"), 0);
  EXPECT_EQ(a.Compare(u"Hello"), 0);
  EXPECT_EQ(a.CompareNoCase(u"HELLO"), 0);
  // Simple case folding maps characters one to one, so ß never matches SS.
  EXPECT_EQ(CString(u"Straße").CompareNoCase(u"STRASSE") != 0, true);  // simple folding only
  EXPECT_EQ(CString(u"Ünïcode").CompareNoCase(u"üNÏCODE"), 0);
  EXPECT_LT(a.CompareNoCase(u"HELLP"), 0);
  EXPECT_EQ(a.Left(2), u"He");
  // A count past the length clamps to the whole string.
  EXPECT_EQ(a.Left(99), u"Hello");
  EXPECT_EQ(a.Mid(3), u"lo");
  EXPECT_EQ(a.Mid(1, 3), u"ell");
  // A start past the end gives an empty string.
  EXPECT_EQ(a.Mid(9), u"");
  EXPECT_EQ(a.Right(3), u"llo");
  EXPECT_EQ(a.Find(u'l'), 2);
  EXPECT_EQ(a.Find(u'l', 3), 3);
  EXPECT_EQ(a.Find(u"lo"), 3);
  EXPECT_EQ(a.Find(u'z'), -1);
  // A start past the end finds nothing.
  EXPECT_EQ(a.Find(u"x", 99), -1);
  EXPECT_EQ(a.ReverseFind(u'l'), 3);
  CString s = a + u", " + b + u'!';
  EXPECT_EQ(s, u"Hello, hello!");
  s += CString(u"?");
  // "Hello, hello!" has 13 characters, and the added "?" makes 14.
  EXPECT_EQ(s.GetLength(), 14);
  // Both "ello" matches, in Hello and hello, are replaced and counted.
  EXPECT_EQ(s.Replace(u"ello", u"i"), 2);
  EXPECT_EQ(s, u"Hi, hi!?");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  // An emptied string still converts to a valid empty pointer, and a null pointer builds an empty
  // string.
  EXPECT_EQ(std::u16string_view(static_cast<LPCWSTR>(s)), u"");
  EXPECT_EQ(CString(static_cast<LPCWSTR>(nullptr)), u"");
}

TEST(MfcString, BufferRoundTrip) {
  CString s(u"old text");
  WCHAR* buffer = s.GetBuffer(20);
  ASSERT_NE(buffer, nullptr);
  const char16_t written[] = u"new";
  // Copying the terminator lets ReleaseBuffer() with no length measure the text up to it.
  std::copy(std::begin(written), std::end(written), buffer);  // with its terminator
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"new");
  buffer = s.GetBuffer(10);
  buffer[0] = u'N';
  // An explicit length cuts the buffer, now "New", to its first 2 characters.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"Ne");
  CString trimmed(u"  \tpadded \r\n");
  // Trim strips spaces, tabs, CR and LF from both ends.
  EXPECT_EQ(trimmed.Trim(), u"padded");
  CString upper(u"mIxEd Ω");
  EXPECT_EQ(upper.MakeUpper(), u"MIXED Ω");
  // Case mapping covers non-ASCII letters: Ω lowers to ω.
  EXPECT_EQ(upper.MakeLower(), u"mixed ω");
}
