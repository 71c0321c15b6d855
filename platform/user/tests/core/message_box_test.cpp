// MessageBoxW on the headless display: its text reaches the presented frame,
// and the keyboard dismisses it with the documented results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "plat/gdi/surface.h"
#include "plat/user/message_box_layout.h"

using namespace plat::user;
using namespace plat::user::testing;

namespace {

// The caption is how FindWindowW finds the box, both in drive while the box is up and in the test
// after MessageBoxW has returned.
constexpr const char16_t* kCaption = u"Quarl VUZ Ureraravav";
constexpr const char16_t* kText = u"Application already in use by another user.";

// The timer procedure runs inside the message box's modal loop: by then the
// box has been painted and presented. It keeps the frame and types the keys.
struct Script {
  // Set by the test to the fixture's backend, so drive can read frames and inject key events
  // there.
  plat::display::HeadlessBackend* backend = nullptr;
  std::vector<UINT> keys;
  // The box's presented frame, taken before any key is typed. It stays empty if drive never found
  // the box.
  std::optional<plat::gdi::Surface> frame;
  // Counts calls to drive, so that only the first call acts.
  int runs = 0;
};
// Points at the running test's Script only while MessageBoxW runs. drive dereferences it without a
// check, so it must be set before the timer can fire.
Script* g_script = nullptr;

void CALLBACK drive(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer is killed at once, and the runs check below turns away any tick that still arrives,
  // so the keys are typed at most once.
  KillTimer(nullptr, id);
  Script& s = *g_script;
  if (s.runs++) return;
  // The box is looked up by dialog class name and caption. If it is not up yet, drive gives up and
  // the test fails on the result.
  HWND box = FindWindowW(u"#32770", kCaption);
  if (!box) return;
  // The frame is captured before the keys go in, so it shows the painted box rather than one being
  // dismissed.
  s.frame = s.backend->frame(backend_window(box));
  for (UINT vk : s.keys) {
    // Each key is a down event followed by an up event, sent to the box's backend window in the
    // order given in keys.
    for (auto kind : {plat::display::EventKind::KeyDown, plat::display::EventKind::KeyUp}) {
      plat::display::Event e;
      e.kind = kind;
      e.window = backend_window(box);
      e.vk = vk;
      s.backend->inject(e);
    }
  }
}

struct BoxCase {
  const char* name;
  UINT type;
  std::vector<UINT> keys;
  // The value MessageBoxW must return once the keys have been handled.
  int result;
};

class MessageBox : public HeadlessTest, public ::testing::WithParamInterface<BoxCase> {};

}  // namespace

TEST_P(MessageBox, KeysGiveTheDocumentedResult) {
  const BoxCase& c = GetParam();
  Script script;
  script.backend = &backend();
  script.keys = c.keys;
  g_script = &script;
  // A thread timer with no window. Its WM_TIMER is dispatched by the message box's own modal loop,
  // which is how drive runs while MessageBoxW blocks.
  ASSERT_TRUE(SetTimer(nullptr, 0, 10, drive));
  const int result = MessageBoxW(nullptr, kText, kCaption, c.type);
  // script is a local, so the pointer is cleared before it goes out of scope.
  g_script = nullptr;
  EXPECT_EQ(result, c.result);
  // By the time MessageBoxW returns, the box window must be gone.
  EXPECT_FALSE(FindWindowW(u"#32770", kCaption));
}

// Escape gives IDOK on a lone OK box and IDCANCEL when there is a Cancel button. With Yes/No the
// Escape has no effect, so the following Return picks the default Yes. MB_DEFBUTTON2 makes Return
// pick No, and Tab moves the focus from OK to Cancel.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBox,
    ::testing::Values(BoxCase{"OkEnter", MB_OK | MB_ICONEXCLAMATION, {VK_RETURN}, IDOK},
                      BoxCase{"OkEscape", MB_OK, {VK_ESCAPE}, IDOK},
                      BoxCase{"OkCancelEscape", MB_OKCANCEL | MB_ICONINFORMATION, {VK_ESCAPE}, IDCANCEL},
                      BoxCase{"YesNoSecondDefault", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
                      BoxCase{"YesNoIgnoresEscape", MB_YESNO | MB_ICONERROR, {VK_ESCAPE, VK_RETURN}, IDYES},
                      BoxCase{"TabMovesToCancel", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessTest, MessageBoxTextIsInThePresentedFrame) {
  Script script;
  script.backend = &backend();
  script.keys = {VK_RETURN};
  g_script = &script;
  ASSERT_TRUE(SetTimer(nullptr, 0, 10, drive));
  ASSERT_EQ(MessageBoxW(nullptr, kText, kCaption, MB_OK | MB_ICONEXCLAMATION), IDOK);
  g_script = nullptr;
  ASSERT_TRUE(script.frame);
  const plat::gdi::Surface& frame = *script.frame;

  // Draw the same text where the layout puts it, on a surface of our own.
  plat::gdi::Surface expected;
  // The reference surface has the frame's size and is filled with the button-face colour, which is
  // the background the box is expected to paint.
  expected.resize(frame.width, frame.height, plat::gdi::to_pixel(GetSysColor(COLOR_BTNFACE)));
  HDC hdc = plat::gdi::CreateSurfaceDC(expected, POINT{0, 0}, RECT{0, 0, frame.width, frame.height});
  SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
  // The height of 1 is only a seed: DT_CALCRECT widens and lengthens calc to fit the text as it
  // wraps at kMessageBoxTextWidth.
  RECT calc{0, 0, kMessageBoxTextWidth, 1};
  const int n = static_cast<int>(std::u16string(kText).size());
  DrawTextW(hdc, kText, n, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // One button and an icon, to match MB_OK | MB_ICONEXCLAMATION. The presented frame must be
  // exactly the client size this layout computes.
  const auto layout = layout_message_box(SIZE{calc.right, calc.bottom}, 1, true);
  ASSERT_EQ(frame.width, layout.client.cx);
  ASSERT_EQ(frame.height, layout.client.cy);
  // Transparent mode changes only glyph pixels, so the rest of the text rectangle keeps the
  // button-face fill.
  SetBkMode(hdc, TRANSPARENT);
  RECT text = layout.text;
  DrawTextW(hdc, kText, n, &text, DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(hdc);

  // ink counts the pixels the reference text touched, so a blank text area cannot pass. differing
  // counts the pixels where the frame departs from the reference.
  int ink = 0, differing = 0;
  for (int y = layout.text.top; y < layout.text.bottom; ++y) {
    for (int x = layout.text.left; x < layout.text.right; ++x) {
      ink += expected.at(x, y) != plat::gdi::to_pixel(GetSysColor(COLOR_BTNFACE));
      differing += expected.at(x, y) != frame.at(x, y);
    }
  }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(differing, 0);
  // The exclamation icon is drawn in its own colour.
  const RECT icon = layout.icon;
  // The sample point lies 6 pixels left of the icon's centre line and 6 pixels above its bottom
  // edge.
  EXPECT_EQ(plat::gdi::to_colorref(frame.at((icon.left + icon.right) / 2 - 6, icon.bottom - 6)), RGB(255, 200, 0));
}
