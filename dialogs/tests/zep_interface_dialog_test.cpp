// The base settings dialog run modally on the headless display: its button
// row, its growth, its font, its icons and the Apply bookkeeping.
#include "zep_interface_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "headless.h"
#include "plat/user/icon.h"
#include "token_membership.h"

using namespace dialogs_testing;

namespace {

// Dialog template id handed to the base constructor; the tests only need some template to run.
constexpr UINT kTemplate = 200;
// The DoModal result when the probe returns without ending the dialog. It is distinct from IDOK
// and IDCANCEL, so each test can tell who ended the dialog.
constexpr int kProbeDone = 100;

// A settings dialog of a chosen client size whose probe runs once the modal
// loop has started; the dialog then ends with kProbeDone unless the probe
// ended it already.
class ProbeDialog : public CZepInterfaceDialog {
 public:
  using Probe = std::function<void(ProbeDialog&)>;
  ProbeDialog(SIZE client, Probe probe) : CZepInterfaceDialog(kTemplate), client_(client), probe_(std::move(probe)) {}

  // Flag order is OK, Cancel, Apply, spare, Help, the same order as kButtons and RowCase::shown.
  // Call it before DoModal, because OnInitDialog reads the flags.
  void Show(std::array<bool, 5> flags) {
    m_showOK = flags[0];
    m_showCancel = flags[1];
    m_showApply = flags[2];
    m_showSpare = flags[3];
    m_showHelp = flags[4];
  }
  // The icons are sent during OnInitDialog, so they must be set before DoModal.
  void SetIcons(HICON big, HICON small) {
    m_bigIcon = big;
    m_smallIcon = small;
  }
  UINT ButtonWidth() const { return m_buttonWidth; }
  HFONT ButtonFont() const { return static_cast<HFONT>(m_buttonFont.GetSafeHandle()); }

  // Client height after the resize but before the base OnInitDialog grows the window; it shows the
  // growth starts from exactly client_.
  int client_height_before = 0;
  // Counts each WM_COMMANDHELP the dialog receives, so a test can see that Help was routed.
  int command_help = 0;

  // AdjustWindowRectEx turns the wanted client size into an outer size for this style, so the
  // client area starts at exactly client_. The WM_APP is posted rather than sent, so the probe
  // runs from inside the modal loop once the dialog is up.
  BOOL OnInitDialog() override {
    RECT outer{0, 0, client_.cx, client_.cy};
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    CRect before;
    GetClientRect(&before);
    client_height_before = before.Height();
    const BOOL r = CZepInterfaceDialog::OnInitDialog();
    PostMessage(WM_APP);
    return r;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_APP) {
      probe_(*this);
      // MFC keeps m_nModalResult at -1 while the modal loop runs. A probe that clicked OK or
      // Cancel has already set it, so that result is kept.
      if (m_nModalResult == -1) EndDialog(kProbeDone);  // the probe did not end it
      return 0;
    }
    // Returning TRUE marks the help request handled, so counting here is the only effect of a Help
    // click in these tests.
    if (message == WM_COMMANDHELP) {
      ++command_help;
      return TRUE;
    }
    return CZepInterfaceDialog::WindowProc(message, wparam, lparam);
  }

 private:
  SIZE client_;
  Probe probe_;
};

// GetWindowRect gives screen coordinates. Mapping both corner points into the dialog gives the
// rect in the same client coordinates as GetClientRect.
RECT child_rect(HWND dialog, HWND child) {
  RECT r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

// Captions longer than 63 characters come back cut short; the captions checked here are far
// shorter.
std::u16string text_of(HWND hwnd) {
  char16_t buffer[64] = {};
  ::GetWindowTextW(hwnd, buffer, 64);
  return buffer;
}

struct Expected {
  int id;
  const char16_t* caption;
  DWORD style;
};
// Expected ids, captions and styles, in row order. OK alone has the group bit and the
// default-button style, and Apply alone has the disabled bit, matching the dialog's three style
// constants.
constexpr Expected kButtons[] = {{IDOK, u"OK", 0x50030001},
                                 {IDCANCEL, u"Cancel", 0x50010000},
                                 {0x3021, u"Apply", 0x58010000},
                                 {1000, u" ", 0x50010000},
                                 {IDHELP, u"Help", 0x50010000}};

struct RowCase {
  const char* name;
  SIZE client;
  std::array<bool, 5> shown;
  UINT width;
  // The expected left edges, so each shown button's slot is checked independently.
  std::vector<LONG> lefts;  // of the shown buttons, in row order
};

class ButtonRow : public HeadlessTest, public ::testing::WithParamInterface<RowCase> {};

}  // namespace

TEST_P(ButtonRow, LaidOutInTheGrownStrip) {
  const RowCase& c = GetParam();
  // Pinned to the English locale, which the ButtonFont cases tie to the 16-pixel Tahoma font. That
  // keeps the layout and captions fixed.
  EnvScope english("LC_ALL", "en_US.UTF-8");
  bool probed = false;
  ProbeDialog dialog(c.client, [&](ProbeDialog& d) {
    probed = true;
    CRect client;
    d.GetClientRect(&client);
    EXPECT_EQ(client.Width(), c.client.cx);
    EXPECT_EQ(d.client_height_before, c.client.cy);
    // The client area grows by 53 pixels for the button strip, while its width is left unchanged.
    EXPECT_EQ(client.Height(), c.client.cy + 53);
    EXPECT_EQ(d.ButtonWidth(), c.width);
    std::size_t n = 0;
    for (int i = 0; i < 5; ++i) {
      HWND b = ::GetDlgItem(d.m_hWnd, kButtons[i].id);
      if (!c.shown[i]) {
        EXPECT_EQ(b, nullptr) << kButtons[i].id;
        continue;
      }
      ASSERT_NE(b, nullptr) << kButtons[i].id;
      ASSERT_LT(n, c.lefts.size());
      // Each button is c.width wide and 23 high, with its top 37 and its bottom 14 above the
      // client bottom. For ThreeIn485 with a client height of 344, the first button is expected at
      // 119,307 to 231,330.
      const RECT want{c.lefts[n], client.bottom - 37, c.lefts[n] + static_cast<LONG>(c.width), client.bottom - 14};
      const RECT got = child_rect(d.m_hWnd, b);
      EXPECT_TRUE(EqualRect(&got, &want))
          << kButtons[i].id << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
      // The style is compared whole, so a missing or extra bit on any button fails the check.
      EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(b, GWL_STYLE)), kButtons[i].style) << kButtons[i].id;
      EXPECT_EQ(text_of(b), kButtons[i].caption);
      // Every button must carry the same font object the dialog created.
      EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(b, WM_GETFONT, 0, 0)), d.ButtonFont());
      ++n;
    }
    EXPECT_EQ(n, c.lefts.size());
  });
  dialog.Show(c.shown);
  EXPECT_EQ(dialog.DoModal(), kProbeDone);
  EXPECT_TRUE(probed);
}

// The rows end 16 pixels from the right edge, with 7 pixels between buttons. For three buttons in
// 485: 357+112=469=485-16, with a step of 119=112+7. Five buttons in 485 shrink to 87 wide
// (382+87=469), and three in 300 end at 197+87=284.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonRow,
    ::testing::Values(RowCase{"ThreeIn485", {485, 291}, {true, true, true, false, false}, 112, {119, 238, 357}},
                      RowCase{"ThreeIn300", {300, 200}, {true, true, true, false, false}, 87, {9, 103, 197}},
                      RowCase{"FiveIn485", {485, 291}, {true, true, true, true, true}, 87, {6, 100, 194, 288, 382}},
                      RowCase{"OnlyHelp", {485, 291}, {false, false, false, false, true}, 112, {357}},
                      RowCase{"None", {485, 291}, {false, false, false, false, false}, 112, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FontCase {
  const char* locale;
  LONG height;
  const char16_t* face;
};

class ButtonFont : public HeadlessTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(ButtonFont, FollowsTheFontSizeClass) {
  const FontCase& c = GetParam();
  EnvScope locale("LC_ALL", c.locale);
  // The probe runs inside DoModal, so it copies the font into lf, and the checks run after the
  // dialog has ended.
  LOGFONTW lf{};
  ProbeDialog dialog(SIZE{485, 291}, [&](ProbeDialog& d) {
    HFONT f = reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(d.m_hWnd, IDOK), WM_GETFONT, 0, 0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(::GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  });
  dialog.DoModal();
  EXPECT_EQ(lf.lfHeight, c.height);
  EXPECT_EQ(std::u16string(lf.lfFaceName), c.face);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfEscapement, 0);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfOutPrecision, OUT_DEFAULT_PRECIS);
  EXPECT_EQ(lf.lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
  // A pitch and family of zero is DEFAULT_PITCH with FF_DONTCARE, as the dialog requests.
  EXPECT_EQ(lf.lfPitchAndFamily, 0);
}

INSTANTIATE_TEST_SUITE_P(Classes, ButtonFont,
                         ::testing::Values(FontCase{"en_US.UTF-8", 16, u"Tahoma"},
                                           FontCase{"ja_JP.UTF-8", 12, u"MS UI Gothic"}),
                         [](const auto& info) { return std::string(info.param.height == 16 ? "Eight" : "Nine"); });

// Distinct solid-colour images make the two icons separate handles, so a swap of big and small
// would be caught.
TEST_F(HeadlessTest, IconsAreSentToTheWindow) {
  const plat::display::IconImage big{32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF0000FF)};
  const plat::display::IconImage small{16, 16, std::vector<std::uint32_t>(16 * 16, 0xFFFF0000)};
  HICON big_icon = plat::user::create_icon(big);
  HICON small_icon = plat::user::create_icon(small);
  HICON got_big = nullptr, got_small = nullptr;
  ProbeDialog dialog(SIZE{485, 291}, [&](ProbeDialog& d) {
    got_big = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_BIG));
    got_small = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_SMALL));
  });
  dialog.SetIcons(big_icon, small_icon);
  dialog.DoModal();
  EXPECT_EQ(got_big, big_icon);
  EXPECT_EQ(got_small, small_icon);
  DestroyIcon(big_icon);
  DestroyIcon(small_icon);
}

// Disabling Apply while it has the focus must hand the focus on first, to the next tab stop.
TEST_F(HeadlessTest, DisablingApplyMovesTheFocusOffItFirst) {
  ProbeDialog dialog(SIZE{485, 291}, [&](ProbeDialog& d) {
    HWND apply = ::GetDlgItem(d.m_hWnd, 0x3021);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(apply));  // starts disabled, like the state
    EXPECT_FALSE(d.IsApplyEnabled());
    d.EnableApply(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(apply));
    EXPECT_TRUE(d.IsApplyEnabled());
    // GotoDlgCtrl puts the focus on Apply, which is the case where EnableApply sends
    // WM_NEXTDLGCTL.
    d.GotoDlgCtrl(CWnd::FromHandle(apply));
    ASSERT_EQ(::GetFocus(), apply);
    HWND next = ::GetNextDlgTabItem(d.m_hWnd, apply, FALSE);
    ASSERT_NE(next, apply);
    d.EnableApply(FALSE);
    EXPECT_EQ(::GetFocus(), next);
    EXPECT_FALSE(::IsWindowEnabled(apply));
    EXPECT_FALSE(d.IsApplyEnabled());
    // Without the focus on it, Apply changes alone.
    d.EnableApply(TRUE);
    EXPECT_EQ(::GetFocus(), next);
    EXPECT_TRUE(::IsWindowEnabled(apply));
  });
  EXPECT_EQ(dialog.DoModal(), kProbeDone);
}

// EnableApply records the state even when there is no Apply window: before the dialog exists, or
// when Apply is hidden.
TEST_F(HeadlessTest, ApplyStateIsKeptWithoutAnApplyButton) {
  ProbeDialog before_window(SIZE{485, 291}, [](ProbeDialog&) {});
  before_window.EnableApply(TRUE);  // no window yet: only recorded
  EXPECT_TRUE(before_window.IsApplyEnabled());

  ProbeDialog dialog(SIZE{485, 291}, [&](ProbeDialog& d) {
    EXPECT_EQ(::GetDlgItem(d.m_hWnd, 0x3021), nullptr);
    d.EnableApply(TRUE);
    EXPECT_TRUE(d.IsApplyEnabled());
    EXPECT_EQ(::GetDlgItem(d.m_hWnd, 0x3021), nullptr);
    d.EnableApply(FALSE);
    EXPECT_FALSE(d.IsApplyEnabled());
  });
  dialog.Show({true, true, false, false, false});
  EXPECT_EQ(dialog.DoModal(), kProbeDone);
}

struct EndCase {
  int button;
  int result;
};

class CommandButtons : public HeadlessTest, public ::testing::WithParamInterface<EndCase> {};

// BM_CLICK makes OK or Cancel end the dialog with its own id before the probe returns, so
// kProbeDone is never used here.
TEST_P(CommandButtons, EndTheDialog) {
  const EndCase& c = GetParam();
  ProbeDialog dialog(SIZE{485, 291},
                     [&](ProbeDialog& d) { ::SendMessageW(::GetDlgItem(d.m_hWnd, c.button), BM_CLICK, 0, 0); });
  EXPECT_EQ(dialog.DoModal(), c.result);
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, CommandButtons,
                         ::testing::Values(EndCase{IDOK, IDOK}, EndCase{IDCANCEL, IDCANCEL}));

// A Help click is expected to reach the WM_COMMANDHELP counter exactly once, and SC_CLOSE goes
// through OnSysCommand to Default.
TEST_F(HeadlessTest, HelpGoesToContextHelpAndSystemCommandsToDefaultProcessing) {
  int help_seen = 0;
  ProbeDialog dialog(SIZE{485, 291}, [&](ProbeDialog& d) {
    ::SendMessageW(::GetDlgItem(d.m_hWnd, IDHELP), BM_CLICK, 0, 0);
    help_seen = d.command_help;
    // The default processing of SC_CLOSE closes the dialog like Cancel.
    d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  // IDCANCEL rather than kProbeDone proves that SC_CLOSE ended the dialog inside the probe.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(help_seen, 1);
}

TEST(ZepInterfaceDialog, RunTimeClassAndAdministratorTest) {
  CRuntimeClass* rc = RUNTIME_CLASS(CZepInterfaceDialog);
  EXPECT_STREQ(rc->m_lpszClassName, "CZepInterfaceDialog");
  EXPECT_EQ(rc->GetBaseClass(), RUNTIME_CLASS(TarvelDialog2));
  // IMPLEMENT_DYNAMIC, not DYNCREATE, so the runtime class has no creation function.
  EXPECT_EQ(rc->m_pfnCreateObject, nullptr);
  ProbeDialog dialog(SIZE{485, 291}, [](ProbeDialog&) {});
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CZepInterfaceDialog)));
  // InitializeSettings only reports whether the current user is an administrator.
  EXPECT_EQ(dialog.InitializeSettings(), IsAdministrator() ? TRUE : FALSE);
  EXPECT_FALSE(dialog.IsApplyEnabled());
}
