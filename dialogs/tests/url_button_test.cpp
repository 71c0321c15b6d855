// The link button and its painter: the four colours on a white ground, the
// underlined copy of the current font, one centred clipped line, the dotted
// focus frame on the rectangle's outermost pixels, and DrawInState on a real
// window.
#include "url_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "headless.h"
#include "plat/gdi/surface.h"

using namespace dialogs_testing;

namespace {

constexpr COLORREF kPrefill = RGB(0, 255, 0);

class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = kPrefill) {
    surface_.resize(w, h, plat::gdi::to_pixel(fill));
    hdc_ = plat::gdi::CreateSurfaceDC(surface_, POINT{0, 0}, RECT{0, 0, w, h});
    dc_.Attach(hdc_);
  }
  ~Canvas() {
    dc_.Detach();
    DeleteDC(hdc_);
  }
  CDC* dc() { return &dc_; }
  HDC hdc() const { return hdc_; }
  COLORREF at(int x, int y) const { return plat::gdi::to_colorref(surface_.at(x, y)); }
  int width() const { return surface_.width; }
  int height() const { return surface_.height; }
  const plat::gdi::Surface& surface() const { return surface_; }

 private:
  plat::gdi::Surface surface_;
  HDC hdc_ = nullptr;
  CDC dc_;
};

// Each channel of p lies between white and c: a smoothed pixel of ink c.
bool ink_of(COLORREF p, COLORREF c) {
  auto between = [](BYTE v, BYTE ink) { return v >= ink; };
  return between(GetRValue(p), GetRValue(c)) && between(GetGValue(p), GetGValue(c)) &&
         between(GetBValue(p), GetBValue(c));
}

// Bounding box of the pixels that are not white.
RECT ink_box(const Canvas& c) {
  RECT box{c.width(), c.height(), 0, 0};
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      if (c.at(x, y) == kLinkGround) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}

// Longest run of exactly `c` in one row.
int longest_run(const Canvas& canvas, COLORREF c) {
  int best = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    int run = 0;
    for (int x = 0; x < canvas.width(); ++x) {
      run = canvas.at(x, y) == c ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

HFONT tahoma(int height, int weight = FW_NORMAL) {
  return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0x10, 5, 0, u"Tahoma");
}

struct StateCase {
  int state;
  COLORREF colour;
};

class PainterStates : public ::testing::TestWithParam<StateCase> {};

}  // namespace

TEST_P(PainterStates, WhiteGroundUnderlinedCentredCaptionInTheStateColour) {
  const StateCase& c = GetParam();
  Canvas canvas(120, 30);
  HFONT font = tahoma(16);
  HGDIOBJ old = SelectObject(canvas.hdc(), font);
  const int mode = SetBkMode(canvas.hdc(), OPAQUE);
  const COLORREF text = SetTextColor(canvas.hdc(), RGB(1, 2, 3));
  URLButtonPainter painter;
  const RECT rect{0, 0, 120, 30};
  const CString caption(u"Help");
  switch (c.state) {
    case 0: painter.DrawState0(canvas.dc(), rect, caption); break;
    case 1: painter.DrawState1(canvas.dc(), rect, caption); break;
    case 2: painter.DrawState2(canvas.dc(), rect, caption); break;
    default: painter.DrawState3(canvas.dc(), rect, caption); break;
  }
  // Every pixel is the white ground or ink of the state's colour.
  int ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const COLORREF p = canvas.at(x, y);
      ASSERT_TRUE(ink_of(p, c.colour)) << x << "," << y;
      ink += p != kLinkGround;
    }
  EXPECT_GT(ink, 30);
  // The underline: a run of the pure colour as wide as the text.
  const RECT box = ink_box(canvas);
  EXPECT_GE(longest_run(canvas, c.colour), (box.right - box.left) - 2);
  // Centred both ways (to a pixel of rounding).
  EXPECT_LE(std::abs((box.left - 0) - (120 - box.right)), 2);
  EXPECT_LE(std::abs((box.top - 0) - (30 - box.bottom)), 4);
  // The DC is handed back as it came.
  EXPECT_EQ(GetCurrentObject(canvas.hdc(), OBJ_FONT), font);
  EXPECT_EQ(GetBkMode(canvas.hdc()), OPAQUE);
  EXPECT_EQ(GetTextColor(canvas.hdc()), RGB(1, 2, 3));
  SetTextColor(canvas.hdc(), text);
  SetBkMode(canvas.hdc(), mode);
  SelectObject(canvas.hdc(), old);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Colours, PainterStates,
                         ::testing::Values(StateCase{0, 0x00FF0000}, StateCase{1, 0x00800000},
                                           StateCase{2, 0x000000FF}, StateCase{3, 0x00C0C0C0}));

TEST(URLButtonPainter, TextIsTheCurrentFontUnderlined) {
  // Drawn by the painter and, for comparison, by hand with an underlined copy
  // of the same bold 20-pixel font: the pixels agree.
  Canvas by_painter(160, 40, kLinkGround), by_hand(160, 40, kLinkGround);
  HFONT font = tahoma(20, FW_BOLD);
  SelectObject(by_painter.hdc(), font);
  URLButtonPainter painter;
  const RECT rect{0, 0, 160, 40};
  painter.DrawButtonText(by_painter.dc(), rect, RGB(0, 0, 255), CString(u"Help me"));

  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirectW(&lf);
  SelectObject(by_hand.hdc(), underlined);
  SetBkMode(by_hand.hdc(), TRANSPARENT);
  SetTextColor(by_hand.hdc(), RGB(0, 0, 255));
  RECT r = rect;
  DrawTextW(by_hand.hdc(), u"Help me", 7, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(by_painter.surface().pixels, by_hand.surface().pixels);
  EXPECT_NE(ink_box(by_painter).right, 0);

  // A smaller font gives smaller text.
  Canvas small(160, 40, kLinkGround);
  HFONT small_font = tahoma(12);
  SelectObject(small.hdc(), small_font);
  painter.DrawButtonText(small.dc(), rect, RGB(0, 0, 255), CString(u"Help me"));
  const RECT big_box = ink_box(by_painter), small_box = ink_box(small);
  EXPECT_LT(small_box.right - small_box.left, big_box.right - big_box.left);
  SelectObject(by_painter.hdc(), GetStockObject(SYSTEM_FONT));
  SelectObject(by_hand.hdc(), GetStockObject(SYSTEM_FONT));
  SelectObject(small.hdc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteObject(underlined);
  DeleteObject(small_font);
}

TEST(URLButtonPainter, OneLineClippedToTheRectangle) {
  URLButtonPainter painter;
  HFONT font = tahoma(16);
  // A line break does not start a second line.
  Canvas broken(200, 60);
  SelectObject(broken.hdc(), font);
  painter.DrawState0(broken.dc(), RECT{0, 0, 200, 60}, CString(u"Help\nmore"));
  const RECT box = ink_box(broken);
  EXPECT_LT(box.bottom - box.top, 22);

  // A caption wider than the rectangle stays inside it: the prefilled
  // surround keeps its colour, the ink reaches both edges.
  Canvas wide(100, 30);
  SelectObject(wide.hdc(), font);
  painter.DrawState2(wide.dc(), RECT{20, 5, 80, 25}, CString(u"A caption far too wide for the link"));
  int outside_changed = 0, ink_left = 0, ink_right = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 20 && x < 80 && y >= 5 && y < 25;
      const COLORREF p = wide.at(x, y);
      if (!inside) outside_changed += p != kPrefill;
      else if (p != kLinkGround) {
        ink_left += x < 22;
        ink_right += x >= 78;
      }
    }
  EXPECT_EQ(outside_changed, 0);
  EXPECT_GT(ink_left, 0);
  EXPECT_GT(ink_right, 0);
  SelectObject(broken.hdc(), GetStockObject(SYSTEM_FONT));
  SelectObject(wide.hdc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(URLButtonPainter, FocusFrameDottedOnTheOutermostPixels) {
  Canvas c(104, 24, kLinkGround);
  URLButtonPainter painter;
  painter.DrawFocus(c.dc(), RECT{2, 2, 102, 22});  // 100 x 20
  auto black = [&](int x, int y) { return c.at(x, y) == RGB(0, 0, 0); };
  int on_frame = 0, frame_pixels = 0, off_frame = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 104; ++x) {
      const bool frame = (x == 2 || x == 101) ? (y >= 2 && y <= 21) : ((y == 2 || y == 21) && x >= 2 && x <= 101);
      if (frame) {
        ++frame_pixels;
        on_frame += black(x, y);
        EXPECT_TRUE(c.at(x, y) == RGB(0, 0, 0) || c.at(x, y) == kLinkGround);
      } else {
        off_frame += c.at(x, y) != kLinkGround;
      }
    }
  EXPECT_EQ(off_frame, 0);
  // Dotted: about every other pixel, never two neighbours along a side.
  EXPECT_GE(on_frame, frame_pixels / 2 - 2);
  EXPECT_LE(on_frame, frame_pixels / 2 + 2);
  for (int x = 2; x < 101; ++x) {
    EXPECT_FALSE(black(x, 2) && black(x + 1, 2)) << x;
    EXPECT_FALSE(black(x, 21) && black(x + 1, 21)) << x;
  }
  for (int y = 2; y < 21; ++y) {
    EXPECT_FALSE(black(2, y) && black(2, y + 1)) << y;
    EXPECT_FALSE(black(101, y) && black(101, y + 1)) << y;
  }
  // Each side carries dots.
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int x = 2; x <= 101; ++x) top += black(x, 2), bottom += black(x, 21);
  for (int y = 2; y <= 21; ++y) left += black(2, y), right += black(101, y);
  EXPECT_GT(top, 40);
  EXPECT_GT(bottom, 40);
  EXPECT_GT(left, 7);
  EXPECT_GT(right, 7);
}

namespace {

// A shown link in a plain top-level, with a font of its own.
class Link : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"LinkHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, u"LinkHost", u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(host_);
    ASSERT_TRUE(link_.Create(u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kRect,
                             CWnd::FromHandle(host_), 1100));
    font_ = tahoma(16);
    link_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    pump();
  }
  void TearDown() override {
    link_.DestroyWindow();
    HeadlessTest::TearDown();
    DeleteObject(font_);
  }
  // The link's pixels as presented.
  std::unique_ptr<Canvas> shot() {
    auto c = std::make_unique<Canvas>(kRect.right - kRect.left, kRect.bottom - kRect.top);
    auto frame = backend().frame(plat::user::backend_window(host_));
    if (!frame) return c;
    for (int y = 0; y < c->height(); ++y)
      for (int x = 0; x < c->width(); ++x)
        SetPixel(c->hdc(), x, y, plat::gdi::to_colorref(frame->at(kRect.left + x, kRect.top + y)));
    return c;
  }
  static constexpr RECT kRect{40, 10, 140, 30};
  HWND host_ = nullptr;
  URLButton link_;
  HFONT font_ = nullptr;
};

}  // namespace

TEST_F(Link, DrawInStateDrawsStatesZeroToTwoOnly) {
  const COLORREF colours[] = {kLinkNormal, kLinkHot, kLinkPressed};
  for (int state = 0; state < 3; ++state) {
    link_.DrawInState(state);
    const auto c = shot();
    int pure = 0;
    for (int y = 0; y < c->height(); ++y)
      for (int x = 0; x < c->width(); ++x) {
        ASSERT_TRUE(ink_of(c->at(x, y), colours[state])) << state << " at " << x << "," << y;
        pure += c->at(x, y) == colours[state];
      }
    EXPECT_GT(pure, 10) << state;
  }
  // The last state drawn stays: nothing else is drawn.
  const auto before = shot()->surface().pixels;
  for (int state : {3, -1, 7}) {
    link_.DrawInState(state);
    EXPECT_EQ(shot()->surface().pixels, before) << state;
  }
}

TEST_F(Link, DrawInStateUsesTheWindowsFont) {
  link_.DrawInState(0);
  const RECT small = ink_box(*shot());
  HFONT big = tahoma(19, FW_BOLD);
  link_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
  link_.DrawInState(0);
  const RECT large = ink_box(*shot());
  EXPECT_GT(large.right - large.left, small.right - small.left);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
  link_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  DeleteObject(big);
}

TEST_F(Link, PaintsThroughItsPainterAndClicks) {
  // Its own paint is state 0, the normal blue.
  link_.Invalidate(FALSE);
  pump();
  int blue = 0;
  const auto c = shot();
  for (int y = 0; y < c->height(); ++y)
    for (int x = 0; x < c->width(); ++x) blue += c->at(x, y) == kLinkNormal;
  EXPECT_GT(blue, 10);
  EXPECT_EQ(c->at(0, 0), kLinkGround);
  EXPECT_STREQ(link_.GetRuntimeClass()->m_lpszClassName, "URLButton");
  EXPECT_EQ(link_.GetRuntimeClass()->GetBaseClass(), RUNTIME_CLASS(CButton));
}

TEST(URLButton, WithoutAWindowDrawsNothing) {
  URLButton link;
  link.DrawInState(1);  // no window: returns without touching anything
  EXPECT_EQ(link.m_hWnd, nullptr);
  EXPECT_NE(link.GetPainter(), nullptr);
}
