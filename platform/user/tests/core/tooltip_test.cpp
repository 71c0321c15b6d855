// The tooltip control asks the tool's owner for its text and shows a pop-up
// only when there is something to show.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "headless_fixture.h"
#include "plat/utf16.h"

using namespace plat::user;
using namespace plat::user::testing;
using plat::display::EventKind;

namespace {

// Records the latest WM_NOTIFY the owner saw, and holds the text the owner answers with.
struct Asked {
  // Counts every WM_NOTIFY, not only text requests. The test requires exactly one.
  int count = 0;
  UINT code = 0;
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string answer;
};
// Set in SetUp and cleared in TearDown. While it is null, owner_proc passes every message to
// DefWindowProcW.
Asked* g_asked = nullptr;

LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg != WM_NOTIFY || !g_asked) return DefWindowProcW(hwnd, msg, wparam, lparam);
  auto* hdr = reinterpret_cast<NMHDR*>(lparam);
  g_asked->count++;
  g_asked->code = hdr->code;
  g_asked->id = hdr->idFrom;
  if (hdr->code == TTN_NEEDTEXTW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
    g_asked->flags = info->uFlags;
    // szText holds 80 characters, so at most 79 code units are copied before the terminator.
    const auto n = std::min<std::size_t>(g_asked->answer.size(), 79);
    std::copy_n(g_asked->answer.data(), n, info->szText);
    info->szText[n] = 0;
  } else if (hdr->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lparam);
    g_asked->flags = info->uFlags;
    // The ANSI request is answered in UTF-8, and its 79-unit limit counts bytes, not characters.
    const std::string utf8 = plat::to_utf8(g_asked->answer);
    const auto n = std::min<std::size_t>(utf8.size(), 79);
    std::copy_n(utf8.data(), n, info->szText);
    info->szText[n] = 0;
  }
  return 0;
}

struct TipCase {
  const char* name;
  std::u16string text;
  // When set, the tool is added with TOOLINFOA and TTM_ADDTOOLA, and the test then expects a
  // TTN_NEEDTEXTA request.
  bool ansi;
};

class Tooltip : public HeadlessTest, public ::testing::WithParamInterface<TipCase> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_asked = &asked_;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = u"TipOwner";
    RegisterClassExW(&wc);
  }
  void TearDown() override {
    // g_asked stays set until after the base TearDown has run, so owner_proc still has somewhere
    // to record while it runs.
    HeadlessTest::TearDown();
    g_asked = nullptr;
  }
  // Pumps until the owner was asked (or a generous bound passes: the test then fails on the count).
  void wait_for_request() {
    // If no request comes within 10 seconds, the loop ends and the test fails on the count.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asked_.count == 0 && std::chrono::steady_clock::now() < give_up) {
      MSG m;
      if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      } else {
        // WaitMessage blocks until new input arrives, so the loop does not spin while the tip's
        // delay runs.
        WaitMessage();
      }
    }
    // One more pump handles whatever the answer set off, such as showing the tip, before the
    // checks run.
    pump();
  }
  Asked asked_;
};

}  // namespace

TEST_P(Tooltip, ShowsThePopupOnlyForANonEmptyText) {
  const TipCase& c = GetParam();
  asked_.answer = c.text;
  // The owner's procedure is owner_proc, so it receives the tip's notifications.
  HWND owner = CreateWindowExW(0, u"TipOwner", u"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  HWND control = CreateWindowExW(0, u"Button", u"Hover me", WS_CHILD | WS_VISIBLE, 20, 20, 100, 24, owner,
                                 reinterpret_cast<HMENU>(1007), nullptr, nullptr);
  // The tip is owned by the owner window. It starts with no size, since its size comes from its
  // text.
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, owner,
                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner && control && tip);
  bool added = false;
  if (c.ansi) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tip see the control's
    // mouse messages without the test relaying them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    // With the callback marker, the tip asks the owner for its text each time instead of storing a
    // string.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    added = SendMessageW(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  } else {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    added = SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  }
  ASSERT_TRUE(added);
  // A 10 ms initial delay keeps the wait for the pop-up short.
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
  pump();
  // The backend's window count is taken before the hover. With an empty text, it must not grow.
  const auto windows_before = backend().windows().size();

  // The point 40,30 lies inside the button, which spans 20 to 120 across and 20 to 44 down.
  mouse(owner, EventKind::MouseMove, POINT{40, 30});
  wait_for_request();

  ASSERT_EQ(asked_.count, 1);
  EXPECT_EQ(asked_.code, c.ansi ? TTN_NEEDTEXTA : TTN_NEEDTEXTW);
  EXPECT_EQ(asked_.id, reinterpret_cast<UINT_PTR>(control));
  EXPECT_TRUE(asked_.flags & TTF_IDISHWND);
  // An empty answer must leave the tip hidden and without text.
  const bool shown = !c.text.empty();
  EXPECT_EQ(IsWindowVisible(tip) != FALSE, shown);
  WCHAR text[100];
  GetWindowTextW(tip, text, 100);
  EXPECT_EQ(std::u16string(text), shown ? c.text : u"");
  if (!shown) {
    EXPECT_EQ(backend().windows().size(), windows_before);  // no pop-up was ever made
    return;
  }
  const auto id = backend_window(tip);
  ASSERT_NE(id, 0u);
  const auto state = backend().state(id);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->visible);
  EXPECT_FALSE(state->dialog);
  // A frameless pop-up just below the pointer, placed relative to its owner.
  EXPECT_TRUE(state->popup);
  EXPECT_EQ(state->anchor, backend_window(owner));
  EXPECT_EQ(state->at.x, 40);
  // The pop-up's position is set relative to the owner, at the pointer's x and 20 pixels below the
  // pointer.
  EXPECT_EQ(state->at.y, 30 + 20);
  // Text ink on the tip's background.
  const auto bk = plat::gdi::to_pixel(GetSysColor(COLOR_INFOBK));
  int ink = 0;
  // A 2-pixel margin is left out, so the tip's edge pixels are not counted as ink.
  for (int y = 2; y < state->frame.height - 2; ++y) {
    for (int x = 2; x < state->frame.width - 2; ++x) ink += state->frame.at(x, y) != bk;
  }
  EXPECT_GT(ink, 20);
  // Clicking the tool takes the tip away.
  mouse(owner, EventKind::ButtonDown, POINT{40, 30});
  mouse(owner, EventKind::ButtonUp, POINT{40, 30});
  pump();
  EXPECT_FALSE(IsWindowVisible(tip));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Tooltip,
    ::testing::Values(TipCase{"EmptyWide", u"", false}, TipCase{"EmptyAnsi", u"", true},
                      TipCase{"Wide", u"Indicates the hazard level.", false},
                      TipCase{"Ansi", u"Indicates the hazard level.", true}),
    [](const auto& info) { return std::string(info.param.name); });
