// Device contexts, selected objects and handle checking.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "canvas.h"
#include "plat/gdi/surface.h"
#include "wingdi.h"

namespace plat::gdi {
namespace {

using testing::Canvas;

// Colours are COLORREF values, 0x00BBGGRR, so 0x00FFFFFF is white and 0 is black.
TEST(GdiDeviceContext, FreshContextHoldsSystemFontBlackPenWhiteBrush) {
  Canvas c(10, 10);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(GetBkColor(c.dc), 0x00FFFFFFu);
  EXPECT_EQ(GetTextColor(c.dc), 0x00000000u);
  EXPECT_EQ(GetTextAlign(c.dc), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetDeviceCaps(c.dc, LOGPIXELSY), 96);
}

TEST(GdiDeviceContext, SettersReturnThePreviousValue) {
  Canvas c(10, 10);
  EXPECT_EQ(SetBkColor(c.dc, 0x00E0DDD7), 0x00FFFFFFu);
  EXPECT_EQ(SetBkColor(c.dc, 0x00FFFFFF), 0x00E0DDD7u);
  EXPECT_EQ(SetBkMode(c.dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(c.dc, OPAQUE), TRANSPARENT);
  // A mode other than OPAQUE or TRANSPARENT returns 0 and leaves the current mode unchanged, as
  // the next check confirms.
  EXPECT_EQ(SetBkMode(c.dc, 7), 0) << "an unknown mode is refused";
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(SetTextColor(c.dc, 0x00FF0000), 0x00000000u);
  EXPECT_EQ(SetTextColor(c.dc, 0x00800000), 0x00FF0000u);
  // Alignment is returned as the whole flag set, so the earlier value comes back as TA_LEFT |
  // TA_TOP.
  EXPECT_EQ(SetTextAlign(c.dc, TA_BASELINE | TA_RIGHT), TA_LEFT | TA_TOP);
}

// Pens, brushes and fonts each have their own slot, so selecting one kind returns only the
// previous object of that kind.
TEST(GdiDeviceContext, SelectObjectReturnsThePreviousObjectOfThatKind) {
  Canvas c(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 0, 0x006E9C82);
  HBRUSH brush = CreateSolidBrush(0x00E0DDD7);
  HFONT font = testing::make_font(16);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SelectObject(c.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(c.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(c.dc, font), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
  // Selecting stock objects is how the created ones are released from the context before they are
  // deleted.
  EXPECT_EQ(SelectObject(c.dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(c.dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(c.dc, GetStockObject(DEFAULT_GUI_FONT)), font);
  EXPECT_EQ(SelectObject(c.dc, c.dc), nullptr) << "a DC is not selectable";
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiDeviceContext, SelectedObjectIsNotDestroyedUnderTheContext) {
  Canvas c(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 0, 0x000000FF);
  HGDIOBJ old = SelectObject(c.dc, pen);
  // DeleteObject refuses an object that is selected, and the object stays valid and usable.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN) << "still alive";
  MoveToEx(c.dc, 0, 5, nullptr);
  LineTo(c.dc, 10, 5);
  // A line from (0,5) to (10,5) covers x = 3. The canvas stores pixels as 0x00RRGGBB, so the
  // COLORREF 0x000000FF (red) reads back as 0x00FF0000.
  EXPECT_EQ(c.at(3, 5), 0x00FF0000u) << "and still drawing in red";
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  // A type of 0 means the handle no longer names any object.
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(GdiDeviceContext, DeletingTheContextReleasesItsSelections) {
  HBRUSH brush = CreateSolidBrush(0x00123456);
  {
    // The context lives only as long as the Canvas, so closing the scope ends it and its
    // selections.
    Canvas c(4, 4);
    SelectObject(c.dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
  }
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiDeviceContext, StockObjectsSurviveDeleteObject) {
  for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
    HGDIOBJ h = GetStockObject(i);
    ASSERT_NE(h, nullptr) << i;
    // Deleting a stock object returns TRUE but does nothing: the object still has a type.
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_NE(GetObjectType(h), 0u) << i;
  }
  // Indexes outside the supported stock set give null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(1000), nullptr);
}

TEST(GdiDeviceContext, SaveAndRestoreBringBackAttributesAndObjects) {
  Canvas c(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 0, 0x00000080);
  // SaveDC numbers saved states from 1 upward.
  const int level = SaveDC(c.dc);
  EXPECT_EQ(level, 1);
  SelectObject(c.dc, pen);
  SetTextColor(c.dc, 0x000000FF);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  // The pen is held by the state saved at level 2 even after the context selected another pen.
  EXPECT_FALSE(DeleteObject(pen)) << "a saved state still holds it";
  // -1 restores the most recent saved state, which had the pen selected.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
  // Restoring level 1 brings back the state before the first save and drops every later state.
  EXPECT_TRUE(RestoreDC(c.dc, level));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(c.dc), 0x00000000u);
  // Nothing is left to restore after the restore to level 1.
  EXPECT_FALSE(RestoreDC(c.dc, 1)) << "nothing saved any more";
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiHandles, StaleAndGarbageHandlesGiveTheFailureValues) {
  Surface s;
  s.resize(4, 4);
  // A context is made and deleted so its handle is stale rather than never issued.
  HDC dead = CreateSurfaceDC(s, POINT{0, 0}, RECT{0, 0, 4, 4});
  ASSERT_TRUE(DeleteDC(dead));
  HPEN dead_pen = CreatePen(PS_SOLID, 0, 0);
  ASSERT_TRUE(DeleteObject(dead_pen));
  HPEN live_pen = CreatePen(PS_SOLID, 0, 0);
  // Handles of every wrong kind: a made-up value, a pen, a pointer into the stack and, in the
  // loop, null; each call must give its failure value rather than act.
  const auto bogus_dc = reinterpret_cast<HDC>(std::uintptr_t{0xDEADBEEF});
  const auto pen_as_dc = reinterpret_cast<HDC>(live_pen);
  std::uint64_t on_stack = 0;
  const auto pointer_dc = reinterpret_cast<HDC>(&on_stack);
  RECT r{0, 0, 2, 2};
  SIZE size{};
  TEXTMETRICW tm{};
  for (HDC dc : {dead, bogus_dc, pen_as_dc, pointer_dc, static_cast<HDC>(nullptr)}) {
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), nullptr);
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_FALSE(MoveToEx(dc, 0, 0, nullptr));
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(DrawTextW(dc, u"x", -1, &r, DT_CALCRECT), 0);
    EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", 1, &size));
    EXPECT_FALSE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(SaveDC(dc), 0);
  }
  Canvas c(4, 4);
  // Object handles that are stale, made up, a context, or a pointer into the stack: none may be
  // selected, deleted or described.
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dead_pen), reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x12345678}),
                    static_cast<HGDIOBJ>(c.dc), static_cast<HGDIOBJ>(&on_stack)}) {
    EXPECT_EQ(SelectObject(c.dc, h), nullptr);
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_EQ(GetObjectW(h, sizeof(LOGPEN), &on_stack), 0);
  }
  EXPECT_EQ(FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(dead_pen)), 0);
  // FillRect checks the handle's type, so a live pen is refused just like a deleted one.
  EXPECT_EQ(FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(live_pen)), 0) << "a pen is not a brush";
  // A live context handle reports OBJ_DC.
  EXPECT_EQ(GetObjectType(c.dc), OBJ_DC);
  EXPECT_TRUE(DeleteObject(live_pen));
}

TEST(GdiHandles, AReusedSlotDoesNotReviveAnOldHandle) {
  HBRUSH first = CreateSolidBrush(0x00111111);
  ASSERT_TRUE(DeleteObject(first));
  HBRUSH second = CreateSolidBrush(0x00222222);
  // The second brush may take the first one's storage, but its handle must differ, so the stale
  // handle stays invalid.
  EXPECT_NE(first, second);
  EXPECT_EQ(GetObjectType(first), 0u);
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectW(first, sizeof lb, &lb), 0);
  // A full size returns the number of bytes written, here the whole LOGBRUSH.
  EXPECT_EQ(GetObjectW(second, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, 0x00222222u);
  DeleteObject(second);
}

TEST(GdiObjects, GetObjectDescribesFontsPensAndBrushes) {
  HFONT font = CreateFontW(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_LH_ANGLES, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Tahoma");
  ASSERT_NE(font, nullptr);
  // A null buffer asks only for the size. 92 is sizeof(LOGFONTW): five LONGs (20 bytes), eight
  // BYTEs (8) and 32 UTF-16 units of face name (64).
  EXPECT_EQ(GetObjectW(font, 0, nullptr), 92);
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), 92);
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
  EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"Tahoma");
  EXPECT_EQ(lf.lfUnderline, 0);
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(underlined, sizeof back, &back), 92);
  // The whole structure must come back byte for byte, including the unused tail of the face name.
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);

  LOGPEN in{PS_SOLID, POINT{0, 0}, 0x00807974};
  HPEN pen = CreatePenIndirect(&in);
  LOGPEN out{};
  // 16 is sizeof(LOGPEN): a 4-byte style, an 8-byte POINT for the width, and a 4-byte colour.
  ASSERT_EQ(GetObjectW(pen, sizeof out, &out), 16);
  EXPECT_EQ(out.lopnStyle, PS_SOLID);
  EXPECT_EQ(out.lopnWidth.x, 0);
  EXPECT_EQ(out.lopnColor, 0x00807974u);

  const LOGBRUSH solid{BS_SOLID, 0x00000000, 0};
  HPEN dotted = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &solid, 0, nullptr);
  ASSERT_NE(dotted, nullptr);
  // ExtCreatePen makes an object of its own type, described with EXTLOGPEN rather than LOGPEN.
  EXPECT_EQ(GetObjectType(dotted), OBJ_EXTPEN);
  EXTLOGPEN elp{};
  ASSERT_GT(GetObjectW(dotted, sizeof elp, &elp), 0);
  EXPECT_EQ(elp.elpPenStyle, PS_COSMETIC | PS_ALTERNATE);
  EXPECT_EQ(elp.elpWidth, 1u);
  // No style entries were given, so none are reported.
  EXPECT_EQ(elp.elpNumEntries, 0u);

  HBRUSH brush = CreateSolidBrush(0x00E0DDD7);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_SOLID);
  EXPECT_EQ(lb.lbColor, 0x00E0DDD7u);

  for (HGDIOBJ h : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(underlined), static_cast<HGDIOBJ>(pen),
                    static_cast<HGDIOBJ>(dotted), static_cast<HGDIOBJ>(brush)})
    EXPECT_TRUE(DeleteObject(h));
}

// The rules checked: cosmetic pens must be 1 wide, PS_ALTERNATE needs a cosmetic pen, a brush is
// required, and style entries are accepted only with PS_USERSTYLE.
TEST(GdiObjects, ExtCreatePenRefusesWhatTheStylesDoNotAllow) {
  const LOGBRUSH solid{BS_SOLID, 0, 0};
  const DWORD runs[] = {2, 2};
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 2, &solid, 0, nullptr), nullptr) << "cosmetic pens are 1 wide";
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 1, &solid, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &solid, 2, runs), nullptr) << "entries need PS_USERSTYLE";
  HPEN user = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, runs);
  EXPECT_NE(user, nullptr);
  DeleteObject(user);
  // CreatePen refuses PS_ALTERNATE.
  EXPECT_EQ(CreatePen(PS_ALTERNATE, 1, 0), nullptr) << "only ExtCreatePen makes alternate pens";
}

}  // namespace
}  // namespace plat::gdi
