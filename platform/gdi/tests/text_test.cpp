// Fonts and text: metrics, measuring, DrawTextW layout and flags, ink.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "canvas.h"
#include "wingdi.h"

namespace plat::gdi {
namespace {

using testing::Canvas;
using testing::Font;
using testing::kWhite;
using testing::make_font;

// Selects the font into a throwaway 4x4 canvas, reads its metrics, then reselects the stock
// SYSTEM_FONT so the font is no longer selected in that DC when the canvas goes away.
TEXTMETRICW metrics_of(HFONT f) {
  Canvas c(4, 4);
  SelectObject(c.dc, f);
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetricsW(c.dc, &tm));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  return tm;
}

// Measures the whole view with the font currently selected in dc; the explicit count means the
// text needs no terminator.
SIZE extent(HDC dc, std::u16string_view s) {
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size));
  return size;
}

// Sum of (255 - luminance) over the surface: how much ink was laid down.
long darkness(const Canvas& c) {
  long sum = 0;
  // Averages the three channels with integer division before subtracting from 255: white
  // 0x00FFFFFF adds 0, and 0x00808080 adds 255 - 384/3 = 127.
  for (std::uint32_t p : c.surface.pixels) sum += 255 - static_cast<long>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
  return sum;
}

// One parameter of GdiCellHeight: a face name and the positive height asked of make_font.
struct FaceCase {
  const char16_t* face;
  LONG height;
};

class GdiCellHeight : public ::testing::TestWithParam<FaceCase> {};

TEST_P(GdiCellHeight, PositiveHeightIsTheCharacterCell) {
  const FaceCase k = GetParam();
  Font f(make_font(k.height, FW_NORMAL, k.face));
  Font b(make_font(k.height, FW_BOLD, k.face));
  for (HFONT font : {f.h, b.h}) {
    const TEXTMETRICW tm = metrics_of(font);
    // A positive requested height is the whole character cell, so tmHeight must equal it exactly,
    // for the bold font as well as the normal one.
    EXPECT_EQ(tm.tmHeight, k.height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  }
  EXPECT_EQ(metrics_of(b.h).tmWeight, FW_BOLD);
  EXPECT_EQ(metrics_of(f.h).tmWeight, FW_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Faces, GdiCellHeight,
                         ::testing::Values(FaceCase{u"Tahoma", 12}, FaceCase{u"Tahoma", 16}, FaceCase{u"MS Shell Dlg", 13},
                                           FaceCase{u"MS UI Gothic", 12}, FaceCase{u"MS UI Gothic", 16},
                                           FaceCase{u"PMingLiU", 12}, FaceCase{u"Gulim", 12}, FaceCase{u"SimSun", 12}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so spaces are dropped and the height appended: {u"MS Shell Dlg", 13}
                           // becomes "MSShellDlg13".
                           std::string name;
                           for (const char16_t* p = info.param.face; *p != u'\0'; ++p)
                             if (*p != u' ') name.push_back(static_cast<char>(*p));
                           return name + std::to_string(info.param.height);
                         });

TEST(GdiFontMetrics, NegativeHeightIsTheEmAndTheCellIsTaller) {
  Font em(make_font(-16));
  Font cell(make_font(16));
  const TEXTMETRICW a = metrics_of(em.h);
  const TEXTMETRICW b = metrics_of(cell.h);
  EXPECT_GT(a.tmHeight, 16);
  // A negative height names the em, so cell height minus internal leading gives back 16 and the
  // cell itself ends up taller than 16.
  EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 16);
  EXPECT_EQ(b.tmHeight, 16);
  EXPECT_LT(b.tmHeight - b.tmInternalLeading, 16);
}

TEST(GdiFontMetrics, StockFontsHaveTheirDocumentedShape) {
  LOGFONTW sys{};
  // 92 is sizeof(LOGFONTW): five LONGs (20 bytes), eight BYTE fields (8) and a 32-character face
  // name (64).
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof sys, &sys), 92);
  EXPECT_EQ(sys.lfWeight, FW_BOLD);
  EXPECT_EQ(metrics_of(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))).tmHeight, 16);
  LOGFONTW gui{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), 92);
  EXPECT_EQ(std::u16string_view(gui.lfFaceName), u"MS Shell Dlg");
  // The stock GUI font is asked for by em height, hence the negative value.
  EXPECT_EQ(gui.lfHeight, -11);
}

TEST(GdiTextExtent, WidthGrowsWithTheTextHeightIsTheCell) {
  Canvas c(4, 4);
  Font f(make_font(16));
  SelectObject(c.dc, f.h);
  const SIZE one = extent(c.dc, u"A");
  const SIZE two = extent(c.dc, u"AA");
  const SIZE none = extent(c.dc, u"");
  EXPECT_EQ(one.cy, 16);
  EXPECT_GT(one.cx, 0);
  // Two identical glyphs advance exactly twice one, so no kerning or rounding may creep into the
  // extent.
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(none.cx, 0);
  EXPECT_GT(extent(c.dc, u"WWW").cx, extent(c.dc, u"iii").cx);
  SIZE s{};
  // Unlike DrawTextW, GetTextExtentPoint32W gives -1 no meaning as "up to the terminator", so a
  // negative count must fail.
  EXPECT_FALSE(GetTextExtentPoint32W(c.dc, u"x", -1, &s));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiDrawText, CalcRectKeepsLeftTopAndDrawsNothing) {
  Canvas c(200, 100);
  Font f(make_font(16));
  SelectObject(c.dc, f.h);
  const TEXTMETRICW tm = metrics_of(f.h);
  const SIZE ext = extent(c.dc, u"Sensitivity");
  struct Case {
    std::u16string text;
    UINT format;
    int lines;
    std::u16string widest;
  };
  const Case cases[] = {
      {u"Sensitivity", DT_CALCRECT, 1, u"Sensitivity"},
      {u"Sensitivity\nA", DT_CALCRECT, 2, u"Sensitivity"},
      {u"A\r\nSensitivity", DT_CALCRECT, 2, u"Sensitivity"},
      {u"Sensi\ntivity", DT_CALCRECT | DT_SINGLELINE, 1, u"Sensitivity"},
      {u"&Sensitivity", DT_CALCRECT, 1, u"Sensitivity"},
      {u"&Sensitivity", DT_CALCRECT | DT_NOPREFIX, 1, u"&Sensitivity"},
      {u"Low Sensitivity Mid", DT_CALCRECT | DT_WORDBREAK, 3, u"Sensitivity"},  // narrower than any word
  };
  for (const auto& k : cases) {
    // Right is left of left and the rectangle is one pixel high: DT_CALCRECT must keep left and
    // top and recompute right and bottom from the text alone.
    RECT r{49, 80, 48, 81};
    const int h = DrawTextW(c.dc, k.text.c_str(), -1, &r, k.format);
    // Every line costs one tmHeight; in the DT_WORDBREAK case the -1 width is narrower than any
    // word, so "Low", "Sensitivity" and "Mid" each take a line: 3 * tmHeight.
    EXPECT_EQ(h, k.lines * tm.tmHeight);
    EXPECT_EQ(r.left, 49);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right, 49 + extent(c.dc, k.widest).cx);
    EXPECT_EQ(r.bottom, 80 + k.lines * tm.tmHeight);
  }
  EXPECT_GT(ext.cx, 0);
  RECT r{0, 0, 1, 1};
  // A count of 5 limits DrawTextW to "Sensi", so the rectangle is one line high and only that
  // prefix wide.
  EXPECT_EQ(DrawTextW(c.dc, u"Sensitivity", 5, &r, DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(r.right, extent(c.dc, u"Sensi").cx) << "the count limits the text";
  // Covers every DT_CALCRECT call above: measuring leaves the surface without ink.
  EXPECT_EQ(c.ink(), 0);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiDrawText, CentredSingleLineSitsInTheMiddle) {
  Canvas c(200, 60);
  Font f(make_font(16, FW_NORMAL, u"Tahoma", 1));
  SelectObject(c.dc, f.h);
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{20, 10, 180, 50};
  const int h = DrawTextW(c.dc, u"Help\nme", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const SIZE ext = extent(c.dc, u"Helpme");
  // With DT_VCENTER | DT_SINGLELINE the 40-pixel-high rectangle puts the 16-pixel line (40 - 16) /
  // 2 = 12 below its top, and the result is 12 + 16 = 28.
  EXPECT_EQ(h, (40 - 16) / 2 + 16) << "from the rectangle's top to the text's bottom";
  const RECT ink = c.ink_box();
  // The underline spans exactly the text's advance, so it shows where the line went.
  EXPECT_EQ(ink.left, 20 + (160 - ext.cx) / 2);
  EXPECT_EQ(ink.right, ink.left + ext.cx);
  // The ink must lie within the centred cell, rows 10 + 12 = 22 up to 38.
  EXPECT_GE(ink.top, 10 + 12);
  EXPECT_LE(ink.bottom, 10 + 12 + 16);
  EXPECT_GT(ink.bottom - ink.top, 8);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiDrawText, ClippedToTheRectangleUnlessNoClip) {
  Font f(make_font(16));
  // 30 wide and 10 high, while a 16-high line of this text is wider than 30, so some of it falls
  // outside whichever way it is drawn.
  const RECT r{10, 10, 40, 20};  // narrower and lower than the text
  // A fresh canvas per format keeps ink from the first pass out of the second's count.
  for (UINT format : {0u, DT_NOCLIP}) {
    Canvas c(200, 60);
    SelectObject(c.dc, f.h);
    RECT rr = r;
    DrawTextW(c.dc, u"Wide enough text", -1, &rr, format);
    const int inside = c.ink(r);
    const int total = c.ink();
    EXPECT_GT(inside, 0);
    if (format == DT_NOCLIP) {
      EXPECT_GT(total, inside) << "text spills out";
    } else {
      EXPECT_EQ(total, inside) << "nothing outside the rectangle";
    }
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  }
}

TEST(GdiDrawText, LineBreakGivesASecondLineBelowTheFirst) {
  Canvas c(200, 60);
  Font f(make_font(16));
  SelectObject(c.dc, f.h);
  RECT r{0, 0, 200, 60};
  // Two lines of a 16-high cell give 32; DT_NOCLIP keeps the second line from being cut.
  EXPECT_EQ(DrawTextW(c.dc, u"Upper\nLower", -1, &r, DT_NOCLIP), 32);
  EXPECT_GT(c.ink(RECT{0, 0, 200, 16}), 0);
  EXPECT_GT(c.ink(RECT{0, 16, 200, 32}), 0);
  // Nothing may be drawn below the second line's cell, which ends at row 32.
  EXPECT_EQ(c.ink(RECT{0, 32, 200, 60}), 0);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiDrawText, OddTextIsMeasuredByItsLinesAndStaysInsideTheRectangle) {
  Font f(make_font(12));
  struct Case {
    std::u16string text;
    int lines;
  };
  // 5000 characters: far wider than the 40-pixel box, to check clipping of a line that overruns.
  std::u16string long_line(5000, u'W');
  const Case cases[] = {
      {u"&", 1},
      {u"&&&&&", 1},
      {u"\r\r\n\n", 3},
      {u"\n", 1},
      {u"a\tb\x01\x7f", 1},
      {std::u16string(1, char16_t{0xD800}) + u"x" + std::u16string(1, char16_t{0xDC00}), 1},  // unpaired halves
      {u"\U0001F600 \U00020000", 1},  // beyond the basic plane
      {u"\u0645\u0631\u062d\u0628\u0627 \u05e9\u05dc\u05d5\u05dd", 1},
      {long_line, 1},
  };
  for (const auto& k : cases) {
    Canvas c(80, 60);
    SelectObject(c.dc, f.h);
    RECT calc{0, 0, 0, 0};
    // The explicit count lets the lone surrogates and embedded control characters reach DrawTextW
    // as they are; each line is one 12-pixel cell.
    EXPECT_EQ(DrawTextW(c.dc, k.text.c_str(), static_cast<int>(k.text.size()), &calc, DT_CALCRECT), k.lines * 12);
    EXPECT_EQ(calc.bottom, k.lines * 12);
    RECT box{10, 10, 50, 30};
    DrawTextW(c.dc, k.text.c_str(), static_cast<int>(k.text.size()), &box, DT_WORDBREAK);
    // DT_WORDBREAK without DT_NOCLIP must keep every pixel inside box, whatever the text.
    EXPECT_EQ(c.ink(), c.ink(RECT{10, 10, 50, 30}));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  }
}

// Draws `text` with `format` at the top-left of a fresh canvas.
Canvas& draw(Canvas& c, HFONT f, std::u16string_view text, UINT format) {
  SelectObject(c.dc, f);
  // Top-left at (2, 2); tests using draw assume this origin, such as baseline = 2 + tmAscent
  // below.
  RECT r{2, 2, 150, 30};
  DrawTextW(c.dc, text.data(), static_cast<int>(text.size()), &r, format);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  return c;
}

TEST(GdiDrawText, PrefixUnderlinesTheNextCharacterOnly) {
  Font f(make_font(16));
  Canvas prefixed(150, 30), plain(150, 30), doubled(150, 30), literal(150, 30), hidden(150, 30), noprefix(150, 30);
  draw(prefixed, f.h, u"&Help", 0);
  draw(plain, f.h, u"Help", 0);
  draw(hidden, f.h, u"&Help", DT_HIDEPREFIX);
  draw(doubled, f.h, u"R&&D", 0);
  draw(literal, f.h, u"R&D", DT_NOPREFIX);
  draw(noprefix, f.h, u"&Help", DT_NOPREFIX);
  const TEXTMETRICW tm = metrics_of(f.h);
  // The text's top is at row 2, so the baseline row is 2 plus the ascent; the prefix underline
  // must sit on or below it.
  const int baseline = 2 + tm.tmAscent;
  Canvas probe(4, 4);
  SelectObject(probe.dc, f.h);
  const int h_width = extent(probe.dc, u"H").cx;
  SelectObject(probe.dc, GetStockObject(SYSTEM_FONT));
  // The only difference between "&Help" and "Help" is a line under the H,
  // below the baseline.
  int differing = 0;
  // Every pixel where "&Help" and "Help" differ must lie in the H's column range and on or below
  // the baseline.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 150; ++x)
      if (prefixed.at(x, y) != plain.at(x, y)) {
        ++differing;
        EXPECT_GE(y, baseline);
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 2 + h_width);
      }
  // The underline should span the H's advance, allowing for one pixel less.
  EXPECT_GE(differing, h_width - 1);
  // DT_HIDEPREFIX drops the & and its underline, so the result matches plain text pixel for pixel.
  EXPECT_EQ(hidden.surface.pixels, plain.surface.pixels);
  // "&&" yields a single literal &, which is what DT_NOPREFIX draws for "R&D".
  EXPECT_EQ(doubled.surface.pixels, literal.surface.pixels) << "&& draws one &";
  EXPECT_GT(noprefix.ink(), plain.ink()) << "with DT_NOPREFIX the & shows";
}

TEST(GdiTextOut, OpaqueFillsTheCellTransparentDoesNot) {
  Font f(make_font(16));
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas c(120, 30);
    SelectObject(c.dc, f.h);
    SetBkMode(c.dc, mode);
    SetBkColor(c.dc, 0x00E0DDD7);
    ASSERT_TRUE(TextOutW(c.dc, 10, 5, u"Mid", 3));
    const SIZE ext = extent(c.dc, u"Mid");
    const RECT cell{10, 5, 10 + ext.cx, 5 + 16};
    // In OPAQUE mode the background fills the whole cell, ext.cx wide and the 16-pixel cell high.
    const int cell_area = ext.cx * 16;
    if (mode == OPAQUE) {
      EXPECT_EQ(c.ink(cell), cell_area) << "every pixel of the cell is painted";
      EXPECT_EQ(c.ink(), cell_area) << "and nothing outside it";
      // Some pixels of the cell differ from the background colour: the glyphs sit on it.
      EXPECT_GT(c.ink(cell, to_pixel(0x00E0DDD7)), 0) << "the text shows on the ground";
    } else {
      EXPECT_GT(c.ink(cell), 0);
      EXPECT_LT(c.ink(cell), cell_area / 2);
      EXPECT_EQ(c.ink(cell, kWhite), c.ink(cell, kWhite));
      // In TRANSPARENT mode the background colour must not appear anywhere.
      for (std::uint32_t p : c.surface.pixels) EXPECT_NE(p, to_pixel(0x00E0DDD7));
    }
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  }
}

TEST(GdiTextOut, InkIsTheTextColourBlendedOverTheGround) {
  Canvas c(120, 30);
  Font f(make_font(16, FW_BOLD));
  SelectObject(c.dc, f.h);
  SetBkMode(c.dc, TRANSPARENT);
  // COLORREF is 0x00BBGGRR, so this is pure blue, while surface pixels decode red from bits 16-23
  // and blue from bits 0-7.
  SetTextColor(c.dc, 0x00FF0000);  // blue
  TextOutW(c.dc, 5, 5, u"Link", 4);
  int solid = 0;
  for (std::uint32_t p : c.surface.pixels) {
    const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Blue blended over the ground moves red and green together and leaves blue at 255; a fully
    // covered pixel is exactly 0x000000FF.
    EXPECT_EQ(r, g);
    EXPECT_EQ(b, 255u);
    solid += p == 0x000000FF;
  }
  EXPECT_GT(solid, 0) << "stems are fully covered";
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiTextOut, AlignmentMovesTheTextAroundThePoint) {
  Font f(make_font(16));
  struct Case {
    UINT align;
  };
  for (UINT align : {TA_LEFT | TA_TOP, TA_RIGHT | TA_TOP, TA_CENTER | TA_BASELINE, TA_LEFT | TA_BOTTOM}) {
    Canvas c(200, 60);
    SelectObject(c.dc, f.h);
    SetTextAlign(c.dc, align);
    SetBkMode(c.dc, OPAQUE);
    // A black opaque background makes the whole cell ink, so the ink box is the cell's exact
    // position.
    SetBkColor(c.dc, 0x00000000);  // the cell itself shows where the text went
    TextOutW(c.dc, 100, 30, u"Abc", 3);
    const SIZE ext = extent(c.dc, u"Abc");
    const TEXTMETRICW tm = metrics_of(f.h);
    const RECT box = c.ink_box();
    // TA_CENTER shares TA_RIGHT's bit (TA_CENTER = 6, TA_RIGHT = 2), so centre is tested as a
    // whole mask before right; with ext.cx = 30 centre gives left 85 and right gives 70.
    const int left = (align & TA_CENTER) == TA_CENTER ? 100 - ext.cx / 2 : (align & TA_RIGHT) ? 100 - ext.cx : 100;
    // TA_BASELINE likewise includes TA_BOTTOM's bit and is checked first: baseline puts the top at
    // 30 - tmAscent, bottom at 30 - 16 = 14.
    const int top = (align & TA_BASELINE) == TA_BASELINE ? 30 - tm.tmAscent : (align & TA_BOTTOM) ? 30 - 16 : 30;
    EXPECT_EQ(box.left, left) << align;
    EXPECT_EQ(box.right, left + ext.cx) << align;
    EXPECT_EQ(box.top, top) << align;
    EXPECT_EQ(box.bottom, top + 16) << align;
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  }
}

TEST(GdiTextOut, UpdateCurrentPositionRunsTextOnFromWhereItEnded) {
  Font f(make_font(16));
  Canvas c(200, 40);
  SelectObject(c.dc, f.h);
  SetBkColor(c.dc, 0x00000000);
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 10, 5, nullptr);
  // With TA_UPDATECP, TextOutW starts at the current position (10, 5) and advances it by the
  // text's width.
  ASSERT_TRUE(TextOutW(c.dc, 150, 30, u"Ab", 2));  // the point is ignored
  ASSERT_TRUE(TextOutW(c.dc, 150, 30, u"Ab", 2));
  const SIZE ext = extent(c.dc, u"Ab");
  POINT at{};
  GetCurrentPositionEx(c.dc, &at);
  EXPECT_EQ(at.x, 10 + 2 * ext.cx);
  EXPECT_EQ(at.y, 5);
  // The default background mode is OPAQUE, so each call paints a full black cell: two adjacent
  // cells of ext.cx * 16 pixels.
  EXPECT_EQ(c.ink(), 2 * ext.cx * 16) << "two cells side by side";
  EXPECT_EQ(c.ink_box().left, 10);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiFonts, UnderlinedFontDerivedFromTheCurrentOneDrawsALineUnderTheText) {
  Font base(make_font(16));
  Canvas plain(120, 30), under(120, 30);
  for (Canvas* c : {&plain, &under}) {
    SelectObject(c->dc, base.h);
    SetBkMode(c->dc, TRANSPARENT);
  }
  // As a link painter does it: read the selected font, set the underline, select the copy.
  LOGFONTW lf{};
  // Reads the LOGFONTW of the font selected in under.dc; 92 is the full structure size.
  ASSERT_EQ(GetObjectW(GetCurrentObject(under.dc, OBJ_FONT), sizeof lf, &lf), 92);
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(under.dc, underlined);
  // SelectObject hands back the previous font, which must be the base font selected above.
  EXPECT_EQ(old, base.h);
  TextOutW(plain.dc, 5, 5, u"Help", 4);
  TextOutW(under.dc, 5, 5, u"Help", 4);
  const SIZE ext = extent(under.dc, u"Help");
  const TEXTMETRICW tm = metrics_of(underlined);
  EXPECT_EQ(tm.tmUnderlined, 1);
  // Only lfUnderline changed, so the copy keeps the base font's 16-pixel cell.
  EXPECT_EQ(tm.tmHeight, 16) << "same height as the font it came from";
  // A full row of ink under the baseline, as wide as the text.
  bool full_row = false;
  // Rows from the baseline to the cell bottom: the underlined canvas needs one full-width row
  // there, the plain one none.
  for (int y = 5 + tm.tmAscent; y < 5 + 16; ++y) {
    full_row = full_row || under.ink(RECT{5, y, 5 + ext.cx, y + 1}) == ext.cx;
    EXPECT_LT(plain.ink(RECT{5, y, 5 + ext.cx, y + 1}), ext.cx);
  }
  EXPECT_TRUE(full_row);
  // The underlined font is swapped out before DeleteObject so it is not selected in any DC when
  // deleted.
  SelectObject(under.dc, old);
  EXPECT_TRUE(DeleteObject(underlined));
  SelectObject(plain.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(under.dc, GetStockObject(SYSTEM_FONT));
}

TEST(GdiFonts, BoldLaysDownMoreInkThanNormal) {
  // Droid Sans Fallback has no bold face: its bold is made by emboldening.
  for (const char16_t* face : {u"Tahoma", u"MS UI Gothic", u"Droid Sans Fallback"}) {
    // Each char16_t is narrowed to char for failure messages, which keeps these ASCII face names
    // readable.
    const std::string name(face, face + std::char_traits<char16_t>::length(face));
    Font normal(make_font(16, FW_NORMAL, face));
    Font bold(make_font(16, FW_BOLD, face));
    Canvas a(200, 30), b(200, 30);
    // Ideographs: the one script all three faces hold themselves.
    draw(a, normal.h, u"\u4fdd\u8b77\u8a2d\u5b9a", DT_NOCLIP);
    draw(b, bold.h, u"\u4fdd\u8b77\u8a2d\u5b9a", DT_NOCLIP);
    // Bold must add over a fifth more ink; the integer * 6 / 5 rounds the threshold down.
    EXPECT_GT(darkness(b), darkness(a) * 6 / 5) << name;
  }
}

TEST(GdiFonts, EastAsianTextDrawsRealGlyphs) {
  // A missing-glyph box looks the same for every character: different strings
  // drawing different pixels shows that real glyphs were found, both in the
  // Japanese face and, through fallback, in a Latin face.
  for (const char16_t* face : {u"MS UI Gothic", u"PMingLiU", u"Gulim", u"SimSun", u"Tahoma"}) {
    Font f(make_font(12, FW_NORMAL, face));
    Canvas a(120, 30), b(120, 30);
    draw(a, f.h, u"\u65e5\u672c\uc124\u5b9a", DT_NOCLIP);  // 日本설定
    draw(b, f.h, u"\u672c\u65e5\u5b9a\uc124", DT_NOCLIP);
    // More than 60 units of ink rules out a nearly empty drawing.
    EXPECT_GT(a.ink(), 60);
    // The same characters in another order must give different pixels, which missing-glyph boxes
    // could not.
    EXPECT_NE(a.surface.pixels, b.surface.pixels);
    Canvas probe(4, 4);
    SelectObject(probe.dc, f.h);
    const SIZE ext = extent(probe.dc, u"\u65e5");
    SelectObject(probe.dc, GetStockObject(SYSTEM_FONT));
    // At height 12 an ideograph must advance at least 9 pixels.
    EXPECT_GE(ext.cx, 9) << "an ideograph is about an em wide";
  }
}

TEST(GdiFonts, DrawingThroughAnOffsetContextMovesTheSamePixels) {
  Font f(make_font(16));
  Canvas whole(300, 100);
  // The assertions below expect drawing at (0, 0) through this context to land at (120, 40) on its
  // surface.
  Canvas child(300, 100, POINT{120, 40}, RECT{120, 40, 220, 70});
  for (Canvas* c : {&whole, &child}) {
    SelectObject(c->dc, f.h);
    RECT r{0, 0, 100, 30};
    DrawTextW(c->dc, u"Offset", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(c->dc, GetStockObject(SYSTEM_FONT));
  }
  EXPECT_GT(whole.ink(), 0);
  // The child draws the same amount of ink as the whole canvas, so nothing of the text was lost on
  // the way.
  EXPECT_EQ(child.ink(), whole.ink());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(child.at(120 + x, 40 + y), whole.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace plat::gdi
