// The toolkit's own buttons on the headless display: each state paints
// differently, disabled is greyed, the button control's behaviour (clicks,
// check and radio logic, fonts, style bits) is kept.
#include <gtest/gtest.h>

#include <set>

#include "Trv.h"
#include "plat/toolkit/look.h"
#include "toolkit_fixture.h"

using namespace toolkit_testing;
using plat::display::EventKind;

namespace {

// Button rectangle in host coordinates; 60,30 below falls inside it and 200,100 outside.
constexpr RECT kRect{20, 20, 120, 46};
// Command id the push button test expects back with BN_CLICKED.
constexpr int kApply = 12321;

// Sets the Luna switch for its scope and, on destruction, restores the value EnableLuna returned,
// so a test cannot leave its style to the next.
class LunaScope {
 public:
  explicit LunaScope(bool on) : previous_(TarvelAPI::EnableLuna(on)) {}
  ~LunaScope() { TarvelAPI::EnableLuna(previous_); }

 private:
  bool previous_;
};

// Run with Luna off and on, by the bool parameter.
class PushButton : public HeadlessTest, public ::testing::WithParamInterface<bool> {};

// True if any pixel in px equals ink exactly.
bool has_ink(const std::vector<std::uint32_t>& px, std::uint32_t ink) {
  for (auto p : px)
    if (p == ink) return true;
  return false;
}

}  // namespace

TEST_P(PushButton, EachStateShowsDifferentlyAndClickReachesTheParent) {
  LunaScope luna(GetParam());
  make_host();
  TarvelButton2 button;
  ASSERT_TRUE(button.Create(u"Apply", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kRect,
                            CWnd::FromHandle(host_), kApply));
  // The button's first, normal look; later snapshots are compared with it.
  const auto normal = pixels(kRect);
  ASSERT_FALSE(normal.empty());

  mouse(EventKind::MouseMove, POINT{60, 30});
  EXPECT_TRUE(button.IsHot());
  const auto hot = pixels(kRect);

  mouse(EventKind::ButtonDown, POINT{60, 30});
  const auto pressed = pixels(kRect);
  EXPECT_TRUE(commands_.empty());
  mouse(EventKind::ButtonUp, POINT{60, 30});
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].id, kApply);
  EXPECT_EQ(commands_[0].code, BN_CLICKED);
  EXPECT_EQ(commands_[0].from, button.m_hWnd);

  mouse(EventKind::MouseMove, POINT{200, 100});  // off the button: hot no more
  EXPECT_FALSE(button.IsHot());
  ::SetFocus(host_);
  // With the mouse off and the focus on the host, the button paints as at first, so hot, pressed
  // and focus leave no trace.
  EXPECT_EQ(pixels(kRect), normal);

  button.EnableWindow(FALSE);
  const auto disabled = pixels(kRect);

  // A set of the four snapshots counts distinct looks; 4 means no two states paint alike.
  const std::set<std::vector<std::uint32_t>> distinct{normal, hot, pressed, disabled};
  EXPECT_EQ(distinct.size(), 4u);
  // The caption is black while enabled and grey, with no black, when disabled.
  EXPECT_GT(dark_count(normal), 10);
  EXPECT_EQ(dark_count(disabled), 0);
  // The expected grey comes from the same face_colours table, for the style under test.
  const auto grey = plat::toolkit::face_colours(GetParam() ? plat::toolkit::VisualStyle::Luna
                                                           : plat::toolkit::VisualStyle::Flat,
                                                plat::toolkit::ButtonState::Disabled);
  EXPECT_TRUE(has_ink(disabled, plat::gdi::to_pixel(grey.text)));

  // Disabled, a click does nothing.
  mouse(EventKind::ButtonDown, POINT{60, 30});
  mouse(EventKind::ButtonUp, POINT{60, 30});
  EXPECT_EQ(commands_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Styles, PushButton, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Luna" : "Flat"; });

TEST_F(HeadlessTest, PushButtonHonoursFontAndStyleBits) {
  LunaScope flat(false);
  make_host();
  TarvelButton2 def, plain;
  ASSERT_TRUE(def.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kRect,
                         CWnd::FromHandle(host_), IDOK));
  ASSERT_TRUE(plain.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RECT{130, 20, 230, 46},
                           CWnd::FromHandle(host_), IDCANCEL));
  // BS_DEFPUSHBUTTON reports DLGC_DEFPUSHBUTTON to the dialog manager and a plain push button
  // DLGC_UNDEFPUSHBUTTON, as the standard button control does.
  EXPECT_TRUE(def.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(plain.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
  // One pixel below the top edge at mid width, the default button shows the accent and the plain
  // one does not.
  EXPECT_EQ(pixel(kRect.left + 40, kRect.top + 1), plat::toolkit::kAccent);
  EXPECT_NE(pixel(130 + 40, 21), plat::toolkit::kAccent);

  const auto small = pixels(RECT{130, 20, 230, 46});
  // A 20-pixel bold font; with it the caption must show more than 20 extra dark pixels.
  HFONT big = CreateFontW(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  plain.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(plain.SendMessage(WM_GETFONT)), big);
  EXPECT_GT(dark_count(pixels(RECT{130, 20, 230, 46})), dark_count(small) + 20);
  // The button goes before the font is deleted, since WM_SETFONT leaves deleting the font to the
  // caller.
  plain.DestroyWindow();
  DeleteObject(big);
}

TEST_F(HeadlessTest, CheckBoxAndRadiosKeepTheirBehaviourInTheToolkitLook) {
  LunaScope flat(false);
  make_host();
  // Creates a standard Button-class child 150x20 at x 10 and the given top, with the id passed as
  // its menu handle.
  auto make = [&](const char16_t* text, DWORD style, int id, int top) {
    return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, top, 150, 20, host_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  ASSERT_TRUE(make(u"Enable", BS_AUTOCHECKBOX, 1002, 10));
  ASSERT_TRUE(make(u"Low", BS_AUTORADIOBUTTON | WS_GROUP, 1011, 40));
  ASSERT_TRUE(make(u"Mid", BS_AUTORADIOBUTTON, 1012, 70));
  TarvelCheckBox box;
  TarvelRadioButton low, mid;
  // DDX_Control subclasses each existing window by id, so the toolkit classes take over plain
  // Button windows; FromHandlePermanent confirms box is now that window's object.
  CDataExchange dx(CWnd::FromHandle(host_), FALSE);
  DDX_Control(&dx, 1002, box);
  DDX_Control(&dx, 1011, low);
  DDX_Control(&dx, 1012, mid);
  ASSERT_EQ(CWnd::FromHandlePermanent(box.m_hWnd), &box);

  // The 13x13 mark, vertically centred in the 20-pixel row at top 10: 10+(20-13)/2=13.
  const RECT check_mark{10, 13, 23, 26};
  // Accent pixels in the mark before the click, so a check must add more than 20.
  const int accent_before = [&] {
    int n = 0;
    for (auto p : pixels(check_mark)) n += p == plat::gdi::to_pixel(plat::toolkit::kAccent);
    return n;
  }();
  // A click on the caption area toggles an auto check box and notifies the host.
  mouse(EventKind::ButtonDown, POINT{50, 20});
  mouse(EventKind::ButtonUp, POINT{50, 20});
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].id, 1002);
  EXPECT_EQ(commands_[0].code, BN_CLICKED);
  int accent_after = 0;
  for (auto p : pixels(check_mark)) accent_after += p == plat::gdi::to_pixel(plat::toolkit::kAccent);
  EXPECT_GT(accent_after, accent_before + 20);

  // SetCheck and BM_GETCHECK agree, so the subclassed control keeps its own check state.
  box.SetCheck(BST_UNCHECKED);
  EXPECT_EQ(box.SendMessage(BM_GETCHECK), BST_UNCHECKED);

  // low is checked by code; a click on mid's row, y 70 to 90, moves the check within the WS_GROUP
  // group.
  low.SetCheck(BST_CHECKED);
  mouse(EventKind::ButtonDown, POINT{50, 80});
  mouse(EventKind::ButtonUp, POINT{50, 80});
  EXPECT_EQ(mid.GetCheck(), BST_CHECKED);
  EXPECT_EQ(low.GetCheck(), BST_UNCHECKED);
  ASSERT_EQ(commands_.size(), 2u);
  EXPECT_EQ(commands_[1].id, 1012);
  // The checked radio's dot is in the accent colour, the other's is not.
  EXPECT_EQ(pixel(16, 80), plat::toolkit::kAccent);
  EXPECT_NE(pixel(16, 50), plat::toolkit::kAccent);

  // Greyed when disabled: no black caption ink left.
  const auto enabled_px = pixels(RECT{10, 70, 160, 90});
  mid.EnableWindow(FALSE);
  const auto disabled_px = pixels(RECT{10, 70, 160, 90});
  EXPECT_GT(dark_count(enabled_px), 10);
  EXPECT_EQ(dark_count(disabled_px), 0);
}

// EnableLuna returns the mode before the call, so the second and third calls return false and the
// fourth true.
TEST(TarvelAPI, EnableLunaReturnsThePreviousMode) {
  const bool initial = TarvelAPI::EnableLuna(false);
  EXPECT_TRUE(initial);  // on when the process starts
  EXPECT_FALSE(TarvelAPI::IsLunaEnabled());
  EXPECT_FALSE(TarvelAPI::EnableLuna(false));
  EXPECT_FALSE(TarvelAPI::EnableLuna(true));
  EXPECT_TRUE(TarvelAPI::EnableLuna(true));
  // Restores the starting mode so later tests see Luna on.
  TarvelAPI::EnableLuna(initial);
}
