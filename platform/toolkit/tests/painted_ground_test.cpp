// Check boxes and radio buttons on a toolkit dialog that paints its own
// surface and answers no WM_CTLCOLORSTATIC: they show the dialog's painting
// around their mark and caption through every repaint, cover what else the
// dialog drew under them, never draw twice over themselves, and keep the brush
// of a dialog that does answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "Trv.h"
#include "plat/toolkit/painted_ground.h"
#include "toolkit_fixture.h"

using namespace toolkit_testing;
using plat::display::EventKind;
using plat::toolkit::merge_exact;

namespace {

TEST(MergeExact, KeepsOnlyAreasThatArePaintedWhole) {
  struct Case {
    RECT into, add;
    bool merged;
    RECT result;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {2, 3, 8, 9}, true, {2, 3, 8, 9}},         // nothing yet
      {{0, 0, 10, 10}, {2, 2, 5, 5}, true, {0, 0, 10, 10}},     // inside
      {{2, 2, 5, 5}, {0, 0, 10, 10}, true, {0, 0, 10, 10}},     // around
      {{0, 0, 10, 5}, {0, 5, 10, 9}, true, {0, 0, 10, 9}},      // stacked, same columns
      {{0, 0, 10, 5}, {0, 3, 10, 9}, true, {0, 0, 10, 9}},      // overlapping rows
      {{0, 0, 4, 9}, {4, 0, 10, 9}, true, {0, 0, 10, 9}},       // side by side, same rows
      {{0, 0, 10, 5}, {0, 6, 10, 9}, false, {0, 0, 10, 5}},     // a gap row between them
      {{0, 0, 5, 5}, {5, 5, 10, 10}, false, {0, 0, 5, 5}},      // diagonal: the box claims more
      {{0, 0, 10, 5}, {2, 5, 8, 9}, false, {0, 0, 10, 5}},      // narrower below
      {{0, 0, 10, 5}, {3, 3, 3, 7}, true, {0, 0, 10, 5}},       // empty addition
  };
  for (const Case& c : cases) {
    RECT r = c.into;
    EXPECT_EQ(merge_exact(r, c.add), c.merged) << c.add.left << "," << c.add.top;
    EXPECT_TRUE(EqualRect(&r, &c.result)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(PaintedGround, FreshOnlyWhereThePaintedAreaCoversAndUntilUsed) {
  plat::toolkit::PaintedGround g;
  const RECT whole{0, 0, 100, 20};
  EXPECT_FALSE(g.ground_fresh(whole));
  g.ground_painted(RECT{0, 0, 100, 10});
  EXPECT_FALSE(g.ground_fresh(whole));
  EXPECT_TRUE(g.ground_fresh(RECT{5, 2, 50, 8}));
  g.ground_painted(RECT{0, 10, 100, 20});
  EXPECT_TRUE(g.ground_fresh(whole));
  EXPECT_FALSE(g.ground_fresh(RECT{0, 0, 0, 0}));
  g.ground_used();
  EXPECT_FALSE(g.ground_fresh(RECT{5, 2, 50, 8}));
}

constexpr COLORREF kGround = RGB(120, 200, 160);
constexpr COLORREF kAnswered = RGB(250, 200, 40);
constexpr RECT kBox{10, 10, 210, 30};    // the check box
constexpr RECT kRadio{10, 40, 210, 60};  // the radio button
constexpr RECT kOther{10, 70, 210, 90};  // a second check box, to take the focus
constexpr int kBoxId = 1002, kRadioId = 1011, kOtherId = 1003;

// A toolkit dialog that paints its whole client itself.
class GroundDialog : public TarvelDialog2 {
 public:
  GroundDialog() : TarvelDialog2(0) {}
  int paints = 0;

 protected:
  // Everything the dialog paints, on its paint DC.
  virtual void paint(CDC& dc, const RECT& client) { dc.FillSolidRect(&client, kGround); }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    paint(dc, rc);
    ++paints;
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GroundDialog, TarvelDialog2)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// The same dialog with a black band across its whole width, through the
// check box's rectangle (as a caption the dialog paints under a control).
constexpr RECT kBand{0, 14, 240, 24};
class BandDialog : public GroundDialog {
 protected:
  void paint(CDC& dc, const RECT& client) override {
    GroundDialog::paint(dc, client);
    dc.FillSolidRect(&kBand, RGB(0, 0, 0));
  }
};

// The same dialog, answering WM_CTLCOLORSTATIC with a brush of its own.
class AnsweringDialog : public GroundDialog {
 public:
  AnsweringDialog() : brush_(CreateSolidBrush(kAnswered)) {}
  ~AnsweringDialog() override { DeleteObject(brush_); }

 protected:
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return brush_; }
  DECLARE_MESSAGE_MAP()

 private:
  HBRUSH brush_;
};

BEGIN_MESSAGE_MAP(AnsweringDialog, GroundDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A toolkit dialog that paints in its own WindowProc and never passes
// WM_PAINT on: the toolkit never learns when its ground is fresh.
class SelfPaintingDialog : public TarvelDialog2 {
 public:
  SelfPaintingDialog() : TarvelDialog2(0) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_ERASEBKGND) return TRUE;
    if (message != WM_PAINT) return TarvelDialog2::WindowProc(message, wparam, lparam);
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kGround);
    return 0;
  }
};

std::vector<DWORD> empty_template() {
  std::vector<WORD> words;
  auto put_dword = [&](DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
  };
  put_dword(WS_POPUP | WS_VISIBLE | DS_SETFONT);
  put_dword(0);
  words.push_back(0);  // no items
  for (int i = 0; i < 4; ++i) words.push_back(i < 2 ? 0 : 120);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  words.push_back(0);  // no title
  words.push_back(9);
  for (char16_t c : std::u16string_view(u"Tahoma")) words.push_back(c);
  words.push_back(0);
  std::vector<DWORD> out((words.size() + 1) / 2, 0);
  std::memcpy(out.data(), words.data(), words.size() * sizeof(WORD));
  return out;
}

class OnPaintedGround : public HeadlessTest {
 protected:
  // Opens `dialog` modeless at 240x120 with the three controls bound.
  void open(TarvelDialog2& dialog) {
    const std::vector<DWORD> templ = empty_template();
    HWND h = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(templ.data()), nullptr,
                                        AfxDlgProc, reinterpret_cast<LPARAM>(&dialog));
    ASSERT_TRUE(h);
    ASSERT_EQ(dialog.m_hWnd, h);
    host_ = h;
    SetWindowPos(h, nullptr, 0, 0, 240, 120, SWP_NOZORDER | SWP_NOMOVE);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    auto make = [&](const char16_t* text, DWORD style, int id, const RECT& r) {
      HWND c = CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, h,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      return c;
    };
    ASSERT_TRUE(make(u"Enable protection", BS_AUTOCHECKBOX, kBoxId, kBox));
    ASSERT_TRUE(make(u"Low", BS_AUTORADIOBUTTON | WS_GROUP, kRadioId, kRadio));
    ASSERT_TRUE(make(u"Balloon", BS_AUTOCHECKBOX | WS_GROUP, kOtherId, kOther));
    CDataExchange dx(&dialog, FALSE);
    DDX_Control(&dx, kBoxId, box_);
    DDX_Control(&dx, kRadioId, radio_);
    DDX_Control(&dx, kOtherId, other_);
    InvalidateRect(h, nullptr, TRUE);
    pump();
  }

  // Count of pixels of `r` in `colour`.
  int count(const RECT& r, COLORREF colour) {
    int n = 0;
    for (auto p : pixels(r)) n += p == plat::gdi::to_pixel(colour);
    return n;
  }
  static RECT row(const RECT& r, int dy) { return RECT{r.left, r.top + dy, r.right, r.top + dy + 1}; }
  // The control's right end, past its caption.
  static RECT tail(const RECT& r) { return RECT{r.right - 30, r.top, r.right, r.bottom}; }
  static int area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

  // The dialog's ground shows around the mark and caption: the rows above the
  // mark and the control's right end, with no other colour in between.
  void expect_ground_around(const RECT& r, COLORREF ground) {
    EXPECT_EQ(count(row(r, 0), ground), r.right - r.left);
    EXPECT_EQ(count(row(r, 1), ground), r.right - r.left);
    EXPECT_EQ(count(tail(r), ground), area(tail(r)));
  }

  TarvelCheckBox box_, other_;
  TarvelRadioButton radio_;
};

TEST_F(OnPaintedGround, EveryRepaintShowsTheDialogsPaintingAndReturnsToTheSamePixels) {
  GroundDialog dialog;
  open(dialog);
  other_.SetFocus();
  struct Control {
    const char* name;
    RECT rect;
    CButton* button;
    POINT over;
  };
  const Control controls[] = {{"check box", kBox, &box_, {60, 20}}, {"radio", kRadio, &radio_, {40, 50}}};
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    expect_ground_around(c.rect, kGround);
    const auto initial = pixels(c.rect);
    EXPECT_GT(dark_count(initial), 10);  // the caption is there

    // Repainted alone several times: nothing thickens.
    for (int i = 0; i < 3; ++i) {
      c.button->Invalidate(FALSE);
      c.button->UpdateWindow();
    }
    EXPECT_EQ(pixels(c.rect), initial);

    // The mark changes and changes back in full.
    c.button->SetCheck(BST_CHECKED);
    const auto checked = pixels(c.rect);
    EXPECT_NE(checked, initial);
    expect_ground_around(c.rect, kGround);
    c.button->SetCheck(BST_UNCHECKED);
    EXPECT_EQ(pixels(c.rect), initial);

    // Hot while the mouse is over it, and back.
    mouse(EventKind::MouseMove, c.over);
    EXPECT_NE(pixels(c.rect), initial);
    expect_ground_around(c.rect, kGround);
    mouse(EventKind::MouseMove, POINT{220, 110});
    EXPECT_EQ(pixels(c.rect), initial);

    // The focus frame comes with the focus and goes with it.
    c.button->SetFocus();
    EXPECT_NE(pixels(c.rect), initial);
    other_.SetFocus();
    EXPECT_EQ(pixels(c.rect), initial);

    // Disabled and enabled again.
    c.button->EnableWindow(FALSE);
    EXPECT_EQ(dark_count(pixels(c.rect)), 0);
    expect_ground_around(c.rect, kGround);
    c.button->EnableWindow(TRUE);
    EXPECT_EQ(pixels(c.rect), initial);
  }
}

TEST_F(OnPaintedGround, AClickRepaintsTheDialogUnderTheControlOnly) {
  GroundDialog dialog;
  open(dialog);
  other_.SetFocus();
  const auto unchecked = pixels(kBox);
  const int before = dialog.paints;
  mouse(EventKind::ButtonDown, POINT{60, 20});
  mouse(EventKind::ButtonUp, POINT{60, 20});
  EXPECT_EQ(box_.GetCheck(), BST_CHECKED);
  EXPECT_GT(dialog.paints, before);
  expect_ground_around(kBox, kGround);
  mouse(EventKind::ButtonDown, POINT{60, 20});
  mouse(EventKind::ButtonUp, POINT{60, 20});
  EXPECT_EQ(box_.GetCheck(), BST_UNCHECKED);
  mouse(EventKind::MouseMove, POINT{220, 110});
  other_.SetFocus();
  EXPECT_EQ(pixels(kBox), unchecked);
}

TEST_F(OnPaintedGround, ADialogThatAnswersWmCtlColorStaticKeepsItsBrush) {
  AnsweringDialog dialog;
  open(dialog);
  for (const RECT& r : {kBox, kRadio}) {
    expect_ground_around(r, kAnswered);
    EXPECT_EQ(count(row(r, 0), kGround), 0);
  }
  // Between the controls the dialog's own painting.
  EXPECT_EQ(count(RECT{10, 32, 210, 38}, kGround), 200 * 6);
}

TEST_F(OnPaintedGround, WithoutWordOfTheDialogsPaintsTheControlFallsBackToTheFaceColourOnce) {
  SelfPaintingDialog dialog;
  open(dialog);
  other_.SetFocus();
  const auto first = pixels(kBox);
  expect_ground_around(kBox, GetSysColor(COLOR_BTNFACE));
  for (int i = 0; i < 3; ++i) {
    box_.Invalidate(FALSE);
    box_.UpdateWindow();
  }
  EXPECT_EQ(pixels(kBox), first);
  EXPECT_EQ(count(RECT{10, 32, 210, 38}, kGround), 200 * 6);
}

TEST_F(OnPaintedGround, TheControlCoversWhatTheDialogPaintedUnderItWithTheGroundAtItsCorner) {
  BandDialog dialog;
  open(dialog);
  other_.SetFocus();
  const RECT band_in_box{kBox.left, kBand.top, kBox.right, kBand.bottom};
  const RECT band_beside{kBox.right, kBand.top, 240, kBand.bottom};
  const auto check = [&] {
    EXPECT_EQ(count(tail(band_in_box), kGround), area(tail(band_in_box)));
    EXPECT_EQ(count(RECT{0, kBand.top, kBox.left, kBand.bottom}, RGB(0, 0, 0)), kBox.left * 10);
    EXPECT_EQ(count(band_beside, RGB(0, 0, 0)), area(band_beside));
    expect_ground_around(kBox, kGround);
  };
  check();
  const auto shown = pixels(kBox);
  EXPECT_GT(dark_count(shown), 10);  // the caption and the mark
  box_.Invalidate(FALSE);            // the control repainted alone
  box_.UpdateWindow();
  check();
  EXPECT_EQ(pixels(kBox), shown);
  mouse(EventKind::ButtonDown, POINT{60, 20});
  mouse(EventKind::ButtonUp, POINT{60, 20});
  EXPECT_EQ(box_.GetCheck(), BST_CHECKED);
  check();
}

}  // namespace
