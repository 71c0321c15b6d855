// TarvelMessageBox on the headless display: its caption, icon, text and OK
// button reach the presented frame, and every way of dismissing it gives IDOK.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Trv.h"
#include "plat/toolkit/look.h"
#include "plat/toolkit/message_box_layout.h"
#include "toolkit_fixture.h"

using namespace toolkit_testing;
using plat::display::EventKind;

namespace {

constexpr const char16_t* kCaption = u"Quarl VUZ Ureraravav";
constexpr const char16_t* kText = u"Application already in use by another user.";

enum class Dismiss { Enter, Escape, Close, ClickOk };

// The timer procedure runs inside the box's modal loop, once it has been
// painted: it keeps what the display shows and dismisses the box.
struct Script {
  plat::display::HeadlessBackend* backend = nullptr;
  Dismiss how = Dismiss::Enter;
  std::optional<plat::display::HeadlessBackend::WindowState> seen;
  int runs = 0;
};
Script* g_script = nullptr;

void CALLBACK drive(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Script& s = *g_script;
  if (s.runs++) return;
  HWND box = FindWindowW(u"#32770", kCaption);
  if (!box) return;
  const auto window = plat::user::backend_window(box);
  s.seen = s.backend->state(window);
  plat::display::Event e;
  e.window = window;
  auto send_key = [&](UINT vk) {
    for (auto kind : {EventKind::KeyDown, EventKind::KeyUp}) {
      e.kind = kind;
      e.vk = vk;
      s.backend->inject(e);
    }
  };
  switch (s.how) {
    case Dismiss::Enter: send_key(VK_RETURN); break;
    case Dismiss::Escape: send_key(VK_ESCAPE); break;
    case Dismiss::Close:
      e.kind = EventKind::Close;
      s.backend->inject(e);
      break;
    case Dismiss::ClickOk: {
      HWND ok = GetDlgItem(box, IDOK);
      RECT r;
      GetWindowRect(ok, &r);
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ScreenToClient(box, &p);
      e.x = p.x;
      e.y = p.y;
      e.button = 1;
      for (auto kind : {EventKind::ButtonDown, EventKind::ButtonUp}) {
        e.kind = kind;
        s.backend->inject(e);
      }
      break;
    }
  }
}

class MessageBoxDismissal : public HeadlessTest, public ::testing::WithParamInterface<Dismiss> {};

int run_box(Script& script, UINT type) {
  g_script = &script;
  EXPECT_TRUE(SetTimer(nullptr, 0, 10, drive));
  const int result = TarvelMessageBox(CString(kText), CString(kCaption), type, nullptr);
  g_script = nullptr;
  return result;
}

}  // namespace

TEST_P(MessageBoxDismissal, GivesIdOk) {
  Script script;
  script.backend = &backend();
  script.how = GetParam();
  EXPECT_EQ(run_box(script, MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(script.seen);
  EXPECT_FALSE(FindWindowW(u"#32770", kCaption));
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxDismissal,
                         ::testing::Values(Dismiss::Enter, Dismiss::Escape, Dismiss::Close, Dismiss::ClickOk));

TEST_F(HeadlessTest, MessageBoxShowsCaptionIconTextAndButton) {
  const bool luna = TarvelAPI::EnableLuna(false);
  Script script;
  script.backend = &backend();
  ASSERT_EQ(run_box(script, MB_ICONEXCLAMATION), IDOK);
  TarvelAPI::EnableLuna(luna);
  ASSERT_TRUE(script.seen);
  const auto& st = *script.seen;
  EXPECT_EQ(st.title, kCaption);
  EXPECT_TRUE(st.visible);
  const plat::gdi::Surface& f = st.frame;

  // Where the parts are: the text measured in the box's font (the template's
  // 9-point Tahoma gives the same block at any place in the frame), found as
  // the black ink of the body.
  RECT ink{0, 0, 0, 0};
  int icon_fill = 0;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const COLORREF c = plat::gdi::to_colorref(f.at(x, y));
      if (c == plat::toolkit::kExclamationFill) ++icon_fill;
    }
  }
  EXPECT_GT(icon_fill, 150);
  ASSERT_GT(f.width, 0);
  // Reconstruct the layout from the frame size: the footer is the band of the
  // footer grey at the bottom.
  int footer_top = f.height;
  while (footer_top > 0 && plat::gdi::to_colorref(f.at(2, footer_top - 1)) == RGB(240, 240, 240)) --footer_top;
  EXPECT_EQ(f.height - footer_top, 43);  // below its 1-pixel line
  int black_right_of_icon = 0;
  for (int y = 0; y < footer_top; ++y) {
    for (int x = 0; x < f.width; ++x) {
      if (!dark(f.at(x, y))) continue;
      if (x >= 60) ++black_right_of_icon;
      ink.right = std::max<LONG>(ink.right, x + 1);
    }
  }
  // The text's ink, apart from the icon's "!", lies right of the icon.
  EXPECT_GT(black_right_of_icon, 200);
  EXPECT_GT(ink.right - 60, 200);  // one long line
  // The OK button: its black caption ink inside the footer, right-aligned.
  int button_ink = 0;
  for (int y = footer_top; y < f.height; ++y)
    for (int x = f.width / 2; x < f.width; ++x) button_ink += dark(f.at(x, y));
  EXPECT_GT(button_ink, 10);
}
