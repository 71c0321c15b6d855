// Pixels of rectangles, lines and shapes.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "canvas.h"
#include "wingdi.h"

namespace plat::gdi {
namespace {

using testing::Canvas;
using testing::kBlack;
using testing::kWhite;

// Owns a solid brush for one test and deletes it at scope end.
struct Brush {
  HBRUSH h;
  explicit Brush(COLORREF c) : h(CreateSolidBrush(c)) {}
  ~Brush() { DeleteObject(h); }
};

TEST(GdiFillRect, RightAndBottomAreExcluded) {
  Canvas c(20, 20);
  Brush red(0x000000FF);
  const RECT r{2, 3, 7, 9};
  ASSERT_NE(FillRect(c.dc, &r, red.h), 0);
  EXPECT_EQ(c.ink(), 5 * 6);
  // COLORREF keeps red in the low byte while the surface pixel keeps it in bits 16 to 23; columns
  // 2..6 and rows 3..8 give the 5 × 6 = 30 pixels.
  EXPECT_EQ(c.at(2, 3), 0x00FF0000u);
  EXPECT_EQ(c.at(6, 8), 0x00FF0000u);
  EXPECT_EQ(c.at(7, 8), kWhite);
  EXPECT_EQ(c.at(6, 9), kWhite);
  const RECT empty{5, 5, 5, 10};
  FillRect(c.dc, &empty, red.h);
  const RECT inverted{10, 10, 8, 8};
  FillRect(c.dc, &inverted, red.h);
  EXPECT_EQ(c.ink(), 30) << "empty and inverted rectangles fill nothing";
}

TEST(GdiFrameRect, OnePixelBorderOnTheOutermostPixels) {
  Canvas c(40, 40);
  Brush frame(0x00807974);
  // Left is 9, so the box is 28 × 15; the border is two rows of 28 plus two columns of 13 between
  // them, 82 pixels.
  const RECT r{29 - 20, 5, 37, 20};  // 28 x 15
  ASSERT_NE(FrameRect(c.dc, &r, frame.h), 0);
  const std::uint32_t ink = to_pixel(0x00807974);
  for (int x = r.left; x < r.right; ++x) {
    EXPECT_EQ(c.at(x, r.top), ink) << x;
    EXPECT_EQ(c.at(x, r.bottom - 1), ink) << x;
  }
  for (int y = r.top; y < r.bottom; ++y) {
    EXPECT_EQ(c.at(r.left, y), ink) << y;
    EXPECT_EQ(c.at(r.right - 1, y), ink) << y;
  }
  EXPECT_EQ(c.ink(), 2 * 28 + 2 * 13) << "nothing inside or outside";
}

TEST(GdiLineTo, EndPointExcludedAndPositionMoved) {
  struct Case {
    POINT from, to;
    int pixels;
  };
  // The first line visits x = -1..484 and -1 lies off the canvas, leaving 485; the diagonal takes
  // 37 steps; a zero-length line draws nothing yet still moves the position.
  const Case cases[] = {
      {{-1, 41}, {485, 41}, 485},  // the dialog's separator: columns 0..484
      {{10, 2}, {10, 30}, 28},
      {{30, 30}, {10, 30}, 20},
      {{0, 0}, {20, 20}, 20},
      {{3, 40}, {40, 3}, 37},
      {{5, 5}, {5, 5}, 0},
  };
  for (const auto& k : cases) {
    Canvas c(500, 50);
    MoveToEx(c.dc, k.from.x, k.from.y, nullptr);
    ASSERT_TRUE(LineTo(c.dc, k.to.x, k.to.y));
    EXPECT_EQ(c.ink(), k.pixels) << k.to.x << "," << k.to.y;
    if (k.to.x < 500 && k.to.y < 50 && (k.from.x != k.to.x || k.from.y != k.to.y)) {
      EXPECT_EQ(c.at(k.to.x, k.to.y), kWhite) << "end point excluded";
    }
    POINT at{};
    GetCurrentPositionEx(c.dc, &at);
    EXPECT_EQ(at.x, k.to.x);
    EXPECT_EQ(at.y, k.to.y);
  }
}

TEST(GdiLineTo, SeparatorCoversTheWholeRowOfADialog) {
  Canvas c(490, 300);
  HPEN pen = CreatePen(PS_SOLID, 0, 0x006E9C82);
  HGDIOBJ old = SelectObject(c.dc, pen);
  MoveToEx(c.dc, -1, 41, nullptr);
  LineTo(c.dc, 485, 41);
  for (int x = 0; x < 485; ++x) ASSERT_EQ(c.at(x, 41), to_pixel(0x006E9C82)) << x;
  EXPECT_EQ(c.at(485, 41), kWhite);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

TEST(GdiLineTo, AlternatePenDrawsEveryOtherPixelOfAFocusFrame) {
  Canvas c(110, 30);
  const LOGBRUSH black{BS_SOLID, 0x00000000, 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &black, 0, nullptr);
  HGDIOBJ old = SelectObject(c.dc, pen);
  const RECT r{0, 0, 100, 20};
  // The four segments, each without its end point, visit 99 + 19 + 99 + 19 = 236 pixels, each
  // corner once, and the dash phase carries across LineTo calls so the dots stay in step at the
  // corners.
  MoveToEx(c.dc, r.left, r.top, nullptr);
  LineTo(c.dc, r.right - 1, r.top);
  LineTo(c.dc, r.right - 1, r.bottom - 1);
  LineTo(c.dc, r.left, r.bottom - 1);
  LineTo(c.dc, r.left, r.top);
  SelectObject(c.dc, old);
  DeleteObject(pen);
  // Around the closed frame the dots alternate without a break: a pixel of the
  // frame is set exactly when x + y is even.
  int on = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 110; ++x) {
      const bool frame = (x == 0 || x == 99 || y == 0 || y == 19) && x < 100 && y < 20;
      const std::uint32_t want = frame && (x + y) % 2 == 0 ? kBlack : kWhite;
      ASSERT_EQ(c.at(x, y), want) << x << "," << y;
      on += want == kBlack;
    }
  }
  // Every step changes x + y by one and flips the pen, so half of the 236 frame pixels, 118, are
  // set.
  EXPECT_EQ(on, (2 * 100 + 2 * 18) / 2);
}

TEST(GdiLineTo, NullPenMovesWithoutDrawing) {
  Canvas c(20, 20);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  MoveToEx(c.dc, 0, 0, nullptr);
  // A null pen draws nothing, yet LineTo succeeds and the position moves.
  EXPECT_TRUE(LineTo(c.dc, 15, 15));
  EXPECT_EQ(c.ink(), 0);
  POINT at{};
  GetCurrentPositionEx(c.dc, &at);
  EXPECT_EQ(at.x, 15);
}

TEST(GdiLineTo, FarCoordinatesDoNotCrash) {
  Canvas c(20, 20);
  // Both ends lie beyond the 28-bit limit, so this line is skipped; the vertical one ends at
  // 100000000, inside 1 << 27, and is clipped to rows 5..19.
  MoveToEx(c.dc, -2000000000, 5, nullptr);
  LineTo(c.dc, 2000000000, 5);
  MoveToEx(c.dc, 5, 5, nullptr);
  LineTo(c.dc, 5, 100000000);
  EXPECT_EQ(c.ink(), 15) << "the in-range vertical line is drawn, clipped";
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  EXPECT_EQ(IntersectClipRect(c.dc, small, small, big, big), SIMPLEREGION);
  // INT_MAX lies outside the coordinate space, so TextOutW fails and DrawTextW returns 0;
  // Rectangle still reports success.
  EXPECT_FALSE(TextOutW(c.dc, big, big, u"x", 1));
  RECT far{small, small, big, big};
  EXPECT_EQ(DrawTextW(c.dc, u"x", 1, &far, DT_CENTER), 0);
  EXPECT_TRUE(Rectangle(c.dc, small, small, big, big));
  EXPECT_EQ(SetPixel(c.dc, big, small, 0), CLR_INVALID);
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Canvas c(20, 20);
  Brush fill(0x000000FF);
  SelectObject(c.dc, fill.h);
  ASSERT_TRUE(Rectangle(c.dc, 2, 2, 12, 8));
  // The default pen outlines in black on the outermost pixels and the brush fills the 8 × 4
  // inside, so 60 pixels change and 400 - 32 are not red.
  EXPECT_EQ(c.at(2, 2), kBlack);
  EXPECT_EQ(c.at(11, 7), kBlack);
  EXPECT_EQ(c.at(12, 7), kWhite);
  EXPECT_EQ(c.at(5, 5), 0x00FF0000u);
  EXPECT_EQ(c.ink(), 10 * 6);
  EXPECT_EQ(c.ink(RECT{0, 0, 20, 20}, 0x00FF0000) , 400 - 8 * 4);
  // A stock brush is selected back before the local brush is deleted at scope end.
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, EllipseIsSymmetricAndInsideItsBox) {
  Canvas c(30, 30);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(c.dc, 5, 5, 18, 18));
  const RECT box = c.ink_box();
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 18);
  EXPECT_EQ(box.bottom, 18);
  for (int y = 5; y < 18; ++y)
    for (int x = 5; x < 18; ++x) EXPECT_EQ(c.at(x, y), c.at(22 - x, y)) << x << "," << y;
  EXPECT_EQ(c.at(5, 5), kWhite) << "corners stay clear";
  EXPECT_EQ(c.at(11, 11), kBlack);
}

TEST(GdiShapes, PolygonFillsPixelCentresInsideAndStrokesItsEdges) {
  const POINT square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  const POINT check[] = {{3, 8}, {6, 11}, {13, 4}};
  struct Case {
    int pen;
    const POINT* pts;
    int count;
    int ink;
  };
  const Case cases[] = {
      {NULL_PEN, square, 4, 64},  // exactly the 8 x 8 pixels whose centres lie inside
      {BLACK_PEN, square, 4, 81},  // plus the closing edges on x = 10 and y = 10
  };
  // The pen strokes the edges on x = 10 and y = 10 that centre sampling leaves out, adding that
  // row and column's 17 pixels.
  for (const auto& k : cases) {
    Canvas c(20, 20);
    SelectObject(c.dc, GetStockObject(k.pen));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(Polygon(c.dc, k.pts, k.count));
    EXPECT_EQ(c.ink(), k.ink) << k.pen;
  }
  Canvas c(20, 20);
  ASSERT_TRUE(Polyline(c.dc, check, 3));
  EXPECT_EQ(c.at(3, 8), kBlack);
  EXPECT_EQ(c.at(6, 11), kBlack) << "the joint is drawn by the next segment";
  EXPECT_EQ(c.at(13, 4), kWhite) << "the last point is excluded";
  // Each segment visits as many pixels as its larger axis step: 3, then 7.
  EXPECT_EQ(c.ink(), 3 + 7);
  POINT at{};
  GetCurrentPositionEx(c.dc, &at);
  EXPECT_EQ(at.x, 0) << "Polyline leaves the current position alone";
}

TEST(GdiPixels, SetPixelAndGetPixelRespectOriginAndClip) {
  // A DC for a child region at (10, 5) of size 20 x 10 on a 50 x 30 surface.
  Canvas c(50, 30, POINT{10, 5}, RECT{10, 5, 30, 15});
  // Logical (0, 0) maps to surface (10, 5) through the origin.
  EXPECT_EQ(SetPixel(c.dc, 0, 0, 0x000000FF), 0x000000FFu);
  EXPECT_EQ(c.at(10, 5), 0x00FF0000u);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), 0x000000FFu);
  EXPECT_EQ(SetPixel(c.dc, 20, 0, 0), CLR_INVALID) << "right of the region";
  EXPECT_EQ(SetPixel(c.dc, -1, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(c.dc, 0, 10), CLR_INVALID);
  Brush black(0);
  const RECT all{-100, -100, 100, 100};
  FillRect(c.dc, &all, black.h);
  EXPECT_EQ(c.ink(), 20 * 10);
  EXPECT_EQ(c.ink_box().left, 10);
  EXPECT_EQ(c.ink_box().bottom, 15);
  RECT clip{};
  // The clip is reported in logical coordinates: surface 10..30 less origin 10 gives 0..20.
  EXPECT_EQ(GetClipBox(c.dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.right, 20);
  EXPECT_EQ(clip.bottom, 10);
}

TEST(GdiPixels, IntersectClipRectNarrowsDrawing) {
  Canvas c(20, 20);
  EXPECT_EQ(IntersectClipRect(c.dc, 5, 5, 10, 10), SIMPLEREGION);
  Brush black(0);
  const RECT all{0, 0, 20, 20};
  FillRect(c.dc, &all, black.h);
  EXPECT_EQ(c.ink(), 25);
  EXPECT_EQ(IntersectClipRect(c.dc, 12, 12, 15, 15), NULLREGION);
}

TEST(GdiPixels, SurfaceResizedUnderTheContextIsNotOverrun) {
  Canvas c(40, 40);
  // The DC was made for 40 × 40, but its effective clip is cut to the new 10 × 10 bounds, so the
  // fill stops at 100 pixels.
  c.surface.resize(10, 10);
  Brush black(0);
  const RECT all{0, 0, 40, 40};
  FillRect(c.dc, &all, black.h);
  EXPECT_EQ(c.ink(), 100);
  EXPECT_EQ(SetPixel(c.dc, 20, 20, 0), CLR_INVALID);
}

TEST(GdiPixels, DetachedSurfaceIsNeverTouchedAgain) {
  auto surface = std::make_unique<Surface>();
  surface->resize(30, 30);
  HDC dc = CreateSurfaceDC(*surface, POINT{0, 0}, RECT{0, 0, 30, 30});
  HDC other_dc = CreateSurfaceDC(*surface, POINT{5, 5}, RECT{5, 5, 20, 20});
  Surface unrelated;
  unrelated.resize(30, 30);
  HDC unrelated_dc = CreateSurfaceDC(unrelated, POINT{0, 0}, RECT{0, 0, 30, 30});
  // After detaching, every DC on the surface, even one with its own origin and clip, draws
  // nothing, while its handle can still be deleted.
  DetachSurface(*surface);
  surface.reset();  // a use of the freed pixels would trip the sanitizers
  Brush black(0);
  const RECT all{0, 0, 30, 30};
  for (HDC d : {dc, other_dc}) {
    FillRect(d, &all, black.h);
    FrameRect(d, &all, black.h);
    MoveToEx(d, 0, 0, nullptr);
    LineTo(d, 29, 29);
    Ellipse(d, 0, 0, 20, 20);
    TextOutW(d, 0, 0, u"gone", 4);
    RECT r = all;
    DrawTextW(d, u"gone", -1, &r, DT_CENTER);
    EXPECT_EQ(SetPixel(d, 1, 1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(d, 1, 1), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(d));
  }
  EXPECT_NE(SetPixel(unrelated_dc, 1, 1, 0), CLR_INVALID) << "other surfaces keep their DCs";
  DeleteDC(unrelated_dc);
}

}  // namespace
}  // namespace plat::gdi
