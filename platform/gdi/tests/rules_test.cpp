// Pure drawing and text rules, without a device context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_engine.h"
#include "raster.h"
#include "text_layout.h"
#include "wingdi.h"

namespace plat::gdi {
namespace {

struct LineCase {
  POINT a, b;
  std::vector<POINT> expected;
};

// One pixel per step along the longer axis, the end point excluded. For (0,0) to (4,2), y at x = 1
// is 0.5 and at x = 3 is 1.5, giving rows 0, 0, 1, 1, so halves round down. A zero-length line
// gives no pixels.
TEST(GdiLinePixels, EndPointExcludedAndOneStepPerMajorAxisPixel) {
  const LineCase cases[] = {
      {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{3, 5}, {3, 2}, {{3, 5}, {3, 4}, {3, 3}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {-3, 3}, {{0, 0}, {-1, 1}, {-2, 2}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{0, 0}, {1, 5}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {{2, 2}, {2, 2}, {}},
  };
  for (const auto& c : cases) {
    const auto got = line_pixels(c.a, c.b);
    ASSERT_EQ(got.size(), c.expected.size()) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.expected[i].x) << i;
      EXPECT_EQ(got[i].y, c.expected[i].y) << i;
    }
  }
}

// The first colour comes back at coverage 0 and the second at 255. At 128, 255 * 127 / 255 = 127 =
// 0x7F per channel; at 51 on black, 0xFF * 51 / 255 = 51 = 0x33.
TEST(GdiBlendPixel, ExactAtTheEndsAndHalfwayBetween) {
  EXPECT_EQ(blend_pixel(0x00FFFFFF, 0x00000000, 0), 0x00FFFFFFu);
  EXPECT_EQ(blend_pixel(0x00FFFFFF, 0x00123456, 255), 0x00123456u);
  EXPECT_EQ(blend_pixel(0x00FFFFFF, 0x00000000, 128), 0x007F7F7Fu);
  EXPECT_EQ(blend_pixel(0x00000000, 0x00FF0000, 51), 0x00330000u);
}

TEST(GdiEllipseSpans, SymmetricAndInsideTheBox) {
  const RECT r{2, 3, 15, 12};
  const auto spans = ellipse_spans(r);
  // One span per row: the box is 12 - 3 = 9 rows tall.
  ASSERT_EQ(spans.size(), 9u);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    const Span& m = spans[spans.size() - 1 - i];
    EXPECT_EQ(s.x0, m.x0);
    EXPECT_EQ(s.x1, m.x1);
    EXPECT_GE(s.x0, r.left);
    EXPECT_LE(s.x1, r.right);
    // Each row is inset by the same amount on both sides.
    EXPECT_EQ(s.x0 - r.left, r.right - s.x1) << "row " << s.y;
  }
  // The middle row reaches the full width, from left 2 to right 15.
  EXPECT_EQ(spans[4].x0, 2);
  EXPECT_EQ(spans[4].x1, 15);
}

// CR, LF and CRLF each make one break; a trailing break adds no empty line; empty text is still
// one empty line; single-line mode drops the breaks and joins the text.
TEST(GdiSplitLines, BreaksAndSingleLine) {
  struct Case {
    std::u16string text;
    bool single;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {u"abc", false, {u"abc"}},
      {u"", false, {u""}},
      {u"a\nb", false, {u"a", u"b"}},
      {u"a\r\nb", false, {u"a", u"b"}},
      {u"a\rb", false, {u"a", u"b"}},
      {u"a\n\nb", false, {u"a", u"", u"b"}},
      {u"a\n", false, {u"a"}},
      {u"a\r\nb", true, {u"ab"}},
      {u"one\ntwo\nthree", true, {u"onetwothree"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_lines(c.text, c.single), c.lines);
}

// Marked positions are indexes in the stripped text. && gives a literal & and marks nothing, and a
// trailing & is dropped: "&&&x" becomes "&x" with x, at index 1, marked.
TEST(GdiStripPrefixes, MarksTheCharacterAfterAnAmpersand) {
  struct Case {
    std::u16string in;
    std::u16string text;
    std::vector<std::size_t> marked;
  };
  const Case cases[] = {
      {u"&File", u"File", {0}},
      {u"Save &As", u"Save As", {5}},
      {u"R&&D", u"R&D", {}},
      {u"&&&x", u"&x", {1}},
      {u"end&", u"end", {}},
      {u"&a&b", u"ab", {0, 1}},
      {u"plain", u"plain", {}},
  };
  for (const auto& c : cases) {
    const PrefixedLine p = strip_prefixes(c.in);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.marked, c.marked);
  }
}

TEST(GdiWrapLine, BreaksAtSpacesWithinTheWidth) {
  // Ten pixels per character, so a width of 50 holds "aa bb" exactly.
  const auto measure = [](std::u16string_view s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    std::u16string in;
    int width;
    std::vector<std::u16string> out;
  };
  // A word wider than the limit stays whole on its own line, and a run of spaces at a break is
  // dropped.
  const Case cases[] = {
      {u"aa bb cc", 80, {u"aa bb cc"}},
      {u"aa bb cc", 50, {u"aa bb", u"cc"}},
      {u"aa bb cc", 40, {u"aa", u"bb", u"cc"}},
      {u"longword x", 30, {u"longword", u"x"}},
      {u"aa   bb", 30, {u"aa", u"bb"}},
      {u"", 30, {u""}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_line(c.in, c.width, measure), c.out) << c.width;
}

// The box is 40 high and 100 wide. Size 17 centres at 20 + (40 - 17) / 2 = 20 + 11 = 31; bottom
// puts 16 at 60 - 16 = 44. Across, 31 gives 10 + 69 / 2 = 44, and 105 gives 10 + (-5) / 2 = 10 - 2
// = 8.
TEST(GdiBlockPlacement, CentringTruncatesTowardZero) {
  const RECT r{10, 20, 110, 60};  // 100 x 40
  struct Case {
    int size;
    UINT format;
    int expected;
  };
  const Case tops[] = {
      {16, DT_TOP, 20},
      {16, DT_SINGLELINE | DT_VCENTER, 32},
      {17, DT_SINGLELINE | DT_VCENTER, 31},
      {45, DT_SINGLELINE | DT_VCENTER, 18},  // (40 - 45) / 2 = -2, not -3
      {16, DT_SINGLELINE | DT_BOTTOM, 44},
      {16, DT_VCENTER, 20},  // vertical placement needs a single line
  };
  for (const auto& c : tops) EXPECT_EQ(block_top(r, c.size, c.format), c.expected) << c.size << " " << c.format;
  const Case lefts[] = {
      {30, DT_LEFT, 10},
      {30, DT_CENTER, 45},
      {31, DT_CENTER, 44},
      {105, DT_CENTER, 8},
      {30, DT_RIGHT, 80},
  };
  for (const auto& c : lefts) EXPECT_EQ(line_left(r, c.size, c.format), c.expected) << c.size << " " << c.format;
}

TEST(GdiScaleCell, PositiveIsTheCellNegativeTheEm) {
  // A face with ascender 1901, descender -483 on 2048 units.
  for (LONG h : {12, 16, 13, 40}) {
    const CellScale c = scale_cell(h, 2048, 1901, -483);
    // A positive height is the whole cell, ascender plus descender, 1901 + 483 = 2384 units, so
    // the em is h * 2048 / 2384 pixels.
    EXPECT_EQ(c.ascent + c.descent, h);
    EXPECT_NEAR(c.em_pixels, h * 2048.0 / 2384.0, 1e-9);
  }
  const CellScale em = scale_cell(-11, 2048, 1901, -483);
  // A negative height is the em itself, 11 pixels here.
  EXPECT_DOUBLE_EQ(em.em_pixels, 11.0);
  EXPECT_EQ(em.ascent, 10);  // 1901 * 11 / 2048 = 10.2
  EXPECT_EQ(em.descent, 3);  // 483 * 11 / 2048 = 2.6
}

// "MS Shell Dlg" and "System" keep only the generic family. The listed CJK faces, or a charset
// such as SHIFTJIS_CHARSET, add a language. A family's case is kept as written.
TEST(GdiFaceQuery, PlatformFacesMapToFamiliesAndLanguages) {
  struct Case {
    std::u16string face;
    BYTE charset;
    std::string family, generic, lang;
  };
  const Case cases[] = {
      {u"Tahoma", DEFAULT_CHARSET, "Tahoma", "sans-serif", ""},
      {u"tahoma", DEFAULT_CHARSET, "tahoma", "sans-serif", ""},
      {u"MS Shell Dlg", DEFAULT_CHARSET, "", "sans-serif", ""},
      {u"System", DEFAULT_CHARSET, "", "sans-serif", ""},
      {u"MS UI Gothic", DEFAULT_CHARSET, "MS UI Gothic", "sans-serif", "ja"},
      {u"PMingLiU", DEFAULT_CHARSET, "PMingLiU", "sans-serif", "zh-tw"},
      {u"Gulim", DEFAULT_CHARSET, "Gulim", "sans-serif", "ko"},
      {u"SimSun", DEFAULT_CHARSET, "SimSun", "sans-serif", "zh-cn"},
      {u"Courier New", DEFAULT_CHARSET, "Courier New", "monospace", ""},
      {u"Some Face", SHIFTJIS_CHARSET, "Some Face", "sans-serif", "ja"},
  };
  for (const auto& c : cases) {
    const FaceQuery q = face_query_for(c.face, c.charset);
    EXPECT_EQ(q.family, c.family);
    EXPECT_EQ(q.generic, c.generic);
    EXPECT_EQ(q.lang, c.lang);
  }
}

}  // namespace
}  // namespace plat::gdi
