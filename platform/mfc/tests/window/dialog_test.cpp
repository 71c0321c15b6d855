// CDialog on the dialog manager: DoModal from the program's resources, the
// IDOK / IDCANCEL commands, DDX_Control binding, button notifications from a
// real click, tooltips through EnableToolTips and help routed to the app.
#include <functional>
#include <string>
#include <vector>

#include "afxdlgs.h"
#include "handle_maps.h"
#include "plat/utf16.h"
#include "shellapi.h"
#include "mfc_fixture.h"

using namespace mfc_test;
using plat::display::EventKind;

namespace {

// Private messages the dialog posts to itself: kRunScript runs the test's script from the modal
// loop, kAfterTip runs after_tip, and kWrapDc makes one temporary CDC. kGuardTimer is the id of
// the timer that ends a stuck dialog.
constexpr UINT kRunScript = WM_APP + 1;
constexpr UINT kAfterTip = WM_APP + 2;
constexpr UINT kWrapDc = WM_APP + 3;
constexpr UINT_PTR kGuardTimer = 77;

// A button with a message map of its own: its messages reach it once bound.
class ProbeButton : public CButton {
 public:
  // Counters that the tests read after DoModal returns.
  int downs = 0;
  int paints = 0;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point) {
    ++downs;
    CButton::OnLButtonDown(flags, point);  // the button still works
  }
  afx_msg void OnPaint() {
    ++paints;
    // Default() hands WM_PAINT on to the button's own procedure, so the button still paints
    // itself.
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeButton, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
END_MESSAGE_MAP()

struct TipRequest {
  // One record per TTN_NEEDTEXTW that reaches the dialog.
  UINT id;
  UINT code;
  UINT_PTR from;
  UINT flags;
  int control_id;  // of the window idFrom names, while it exists
};

// A modal dialog on template kDialog, or on the id given. Tests steer it through script and
// after_tip, and then check the counters to see which overrides and handlers ran.
class ScriptDialog : public CDialog {
 public:
  explicit ScriptDialog(UINT id = kDialog) : CDialog(id) {}

  // Empty functions are skipped, so a dialog without a script only ends through its guard timer.
  std::function<void(ScriptDialog&)> script;  // runs once the dialog shows
  std::function<void(ScriptDialog&)> after_tip;
  std::u16string tip_text;
  // Bound to control kPress by DDX_Control in DoDataExchange, which the first exchange in
  // OnInitDialog performs.
  ProbeButton press;
  int ok_calls = 0;
  int cancel_calls = 0;
  int init_calls = 0;
  int press_clicks = 0;
  int exchanges_in = 0;
  int exchanges_out = 0;
  // When set, OnInitDialog ends the dialog at once, before the guard timer or the script are set
  // up.
  bool end_in_init = false;
  std::vector<TipRequest> tips;

  // CDialog::OnOK saves the data before ending with IDOK, which is why exchanges_in follows
  // ok_calls.
  void OnOK() override {
    ++ok_calls;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancel_calls;
    CDialog::OnCancel();
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kPress, press);
    // m_bSaveAndValidate TRUE means controls to members and counts as in; the load at init counts
    // as out. An Enter run therefore ends with out 1 and in 1, an Escape run with out 1 and in 0.
    ++(dx->m_bSaveAndValidate ? exchanges_in : exchanges_out);
  }
  BOOL OnInitDialog() override {
    ++init_calls;
    CDialog::OnInitDialog();
    // Returning here skips the timer and the posted script, so DoModal returns IDCANCEL with
    // nothing else run.
    if (end_in_init) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    // The guard's -2 differs from IDOK, IDCANCEL and the -1 of a failed DoModal, so a timeout
    // fails the EXPECT_EQs instead of passing.
    SetTimer(kGuardTimer, 20000, nullptr);  // a broken test ends instead of hanging
    // Posting defers the script until the modal loop dispatches it, after initialisation is over.
    PostMessage(kRunScript);
    return TRUE;
  }
  afx_msg void OnPress() { ++press_clicks; }
  afx_msg void OnTimer(UINT_PTR id) {
    if (id == kGuardTimer) EndDialog(-2);
  }
  afx_msg LRESULT OnRunScript(WPARAM, LPARAM) {
    if (script) script(*this);
    return 0;
  }
  // Wraps a DC that is gone when the message is done, as painting code does.
  afx_msg LRESULT OnWrapDc(WPARAM, LPARAM) {
    HDC hdc = ::GetDC(m_hWnd);
    // FromHandle wraps the handle in a temporary CDC. The handle is released right after, so the
    // wrapper outlives its DC; the pile-up test counts these.
    CDC* dc = CDC::FromHandle(hdc);
    dc->SetBkMode(TRANSPARENT);
    ::ReleaseDC(m_hWnd, hdc);
    return 0;
  }
  afx_msg LRESULT OnAfterTip(WPARAM, LPARAM) {
    if (after_tip) after_tip(*this);
    return 0;
  }
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
    // idFrom is read as an HWND because the tooltip sets TTF_IDISHWND, which the tooltip test
    // checks.
    tips.push_back({id, hdr->code, hdr->idFrom, info->uFlags, ::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom))});
    // szText holds 80 WCHARs, so at most 79 characters are copied, leaving room for the
    // terminator. "About the other button" (22 characters) goes in whole; an empty tip_text writes
    // only the terminator.
    const auto n = std::min<std::size_t>(tip_text.size(), 79);
    std::copy_n(tip_text.data(), n, info->szText);
    info->szText[n] = 0;
    *result = 0;
    // Posted so that after_tip runs once the tooltip has taken the text and had a chance to show
    // it.
    PostMessage(kAfterTip);
    // TRUE marks the notification handled, so routing stops here.
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptDialog, CDialog)
  ON_BN_CLICKED(kPress, &ScriptDialog::OnPress)
  ON_WM_TIMER()
  ON_MESSAGE(kRunScript, &ScriptDialog::OnRunScript)
  ON_MESSAGE(kAfterTip, &ScriptDialog::OnAfterTip)
  ON_MESSAGE(kWrapDc, &ScriptDialog::OnWrapDc)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &ScriptDialog::OnToolTipText)
END_MESSAGE_MAP()

class MfcDialog : public HeadlessTest {};

}  // namespace

// Each case feeds one input through the script and names the result and the override expected to
// run.
TEST_F(MfcDialog, EnterAndEscapeEndThroughTheOverrides) {
  struct Case {
    const char* name;
    std::function<void(MfcDialog&, HWND)> input;
    INT_PTR result;
    int ok_calls;
    int cancel_calls;
  };
  const Case cases[] = {
      {"Enter", [](MfcDialog& t, HWND dlg) { t.press(dlg, VK_RETURN); }, IDOK, 1, 0},
      {"Escape", [](MfcDialog& t, HWND dlg) { t.press(dlg, VK_ESCAPE); }, IDCANCEL, 0, 1},
      {"Close box",
       [](MfcDialog& t, HWND dlg) {
         // The close box arrives as a backend Close event on the dialog's display window and must
         // end up in OnCancel.
         plat::display::Event close;
         close.kind = EventKind::Close;
         close.window = plat::user::backend_window(dlg);
         t.backend().inject(close);
       },
       IDCANCEL, 0, 1},
  };
  for (const auto& c : cases) {
    ScriptDialog dlg;
    // c is captured by reference, which holds because the loop variable lives until DoModal
    // returns.
    dlg.script = [&](ScriptDialog& d) { c.input(*this, d.m_hWnd); };
    EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
    EXPECT_EQ(dlg.init_calls, 1) << c.name;
    EXPECT_EQ(dlg.ok_calls, c.ok_calls) << c.name;
    EXPECT_EQ(dlg.cancel_calls, c.cancel_calls) << c.name;
    // OnOK saves the data first; OnInitDialog loaded it.
    EXPECT_EQ(dlg.exchanges_out, 1) << c.name;
    EXPECT_EQ(dlg.exchanges_in, c.ok_calls) << c.name;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
    EXPECT_EQ(dlg.press.m_hWnd, nullptr) << c.name;  // detached when its window went
  }
}

TEST_F(MfcDialog, BoundControlGetsItsMessagesAndTheDialogItsClick) {
  ScriptDialog dlg;
  bool bound = false;
  dlg.script = [&](ScriptDialog& d) {
    HWND button = ::GetDlgItem(d.m_hWnd, kPress);
    // Binding must hold three ways: the child's permanent object is the member, GetDlgItem returns
    // the member and not a temporary, and the dialog maps to itself.
    bound = CWnd::FromHandlePermanent(button) == &d.press && d.GetDlgItem(kPress) == &d.press &&
            CWnd::FromHandlePermanent(d.m_hWnd) == &d;
    d.press.RedrawWindow();  // paints now, through the member's map
    click(button);
    // Escape ends the dialog; without it only the guard timer would, with -2.
    press(d.m_hWnd, VK_ESCAPE);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(bound);
  EXPECT_EQ(dlg.press.downs, 1);
  EXPECT_GE(dlg.press.paints, 1);
  EXPECT_EQ(dlg.press_clicks, 1);  // BN_CLICKED from the real click
}

TEST_F(MfcDialog, DataExchangeBindsOnlyOnce) {
  ScriptDialog dlg;
  int second_exchange_ok = -1;
  dlg.script = [&](ScriptDialog& d) {
    HWND button = d.press.m_hWnd;
    second_exchange_ok = d.UpdateData(FALSE);  // DDX_Control again: already bound, left alone
    // A bool folded into an int gives 1 when both the exchange and the unchanged handle hold, and
    // 0 otherwise.
    second_exchange_ok = second_exchange_ok && d.press.m_hWnd == button;
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(second_exchange_ok, 1);
}

TEST_F(MfcDialog, MissingTemplateFailsAndEndingInInitDialogNeverShows) {
  // No template has id 4242, so DoModal fails with -1 and OnInitDialog never runs.
  ScriptDialog missing(4242);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(missing.init_calls, 0);

  ScriptDialog quick;
  quick.end_in_init = true;
  EXPECT_EQ(quick.DoModal(), IDCANCEL);
  EXPECT_EQ(quick.init_calls, 1);
  // The dialog that ended in OnInitDialog left no window behind in the backend.
  EXPECT_TRUE(backend().windows().empty());
}

TEST_F(MfcDialog, NestedDialogLeavesTheCallersTemporariesAlone) {
  ScriptDialog outer;
  bool still_usable = false;
  outer.script = [&](ScriptDialog& d) {
    CWnd* other = d.GetDlgItem(kOther);  // a temporary: the control is not bound
    ScriptDialog inner;
    inner.end_in_init = true;
    // The inner dialog runs its own modal loop and ends in OnInitDialog; the outer's temporary
    // must survive that loop.
    inner.DoModal();
    // Dereferencing other after the inner loop shows that the wrapper was not freed under the
    // caller.
    still_usable = other->m_hWnd == ::GetDlgItem(d.m_hWnd, kOther) && other->GetDlgCtrlID() == kOther;
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_TRUE(still_usable);
}

TEST_F(MfcDialog, TemporariesOfGoneHandlesDoNotPileUpInTheModalLoop) {
  ScriptDialog dlg;
  std::size_t before = 0, after = 0;
  dlg.script = [&](ScriptDialog& d) {
    before = plat::mfc::temporary_count();
    // Each of the 40 messages makes a temporary CDC. kAfterTip is posted after them, so after_tip
    // counts only once all 40 have been dispatched.
    for (int i = 0; i < 40; ++i) d.PostMessage(kWrapDc);
    d.PostMessage(kAfterTip);
  };
  dlg.after_tip = [&](ScriptDialog& d) {
    after = plat::mfc::temporary_count();
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_LE(after, before + 1);  // at most the last message's, not one per message
  EXPECT_EQ(plat::mfc::temporary_count(), 0u);  // the dialog's end frees the rest
}

TEST_F(MfcDialog, ToolTipRequestsReachTheNotifyRangeHandler) {
  ScriptDialog dlg;
  dlg.tip_text = u"About the other button";
  HWND other = nullptr;
  bool tip_shown = false;
  std::u16string shown_text;
  dlg.script = [&](ScriptDialog& d) {
    ASSERT_TRUE(d.EnableToolTips(TRUE));
    ::SendMessageW(d.GetToolTipHandle(), TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
    other = ::GetDlgItem(d.m_hWnd, kOther);
    RECT r;
    ::GetWindowRect(other, &r);
    // The centre of kOther in screen coordinates, converted to the dialog's client area because
    // mouse() takes the top-level's client coordinates.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ScreenToClient(d.m_hWnd, &p);
    // This single move is the only input; the tooltip answers it with TTN_NEEDTEXTW to the dialog.
    mouse(d.m_hWnd, EventKind::MouseMove, p);
  };
  dlg.after_tip = [&](ScriptDialog& d) {
    HWND tip = d.GetToolTipHandle();
    tip_shown = ::IsWindowVisible(tip);
    // Room for 99 characters, more than the 79 the handler can supply.
    WCHAR text[100] = {};
    ::GetWindowTextW(tip, text, 100);
    shown_text = text;
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.tips.size(), 1u);
  EXPECT_EQ(dlg.tips[0].code, TTN_NEEDTEXTW);
  EXPECT_EQ(dlg.tips[0].id, 0u);  // the tooltip control, not a child, sent it
  EXPECT_EQ(dlg.tips[0].from, reinterpret_cast<UINT_PTR>(other));
  EXPECT_TRUE(dlg.tips[0].flags & TTF_IDISHWND);
  EXPECT_EQ(dlg.tips[0].control_id, kOther);
  EXPECT_TRUE(tip_shown);
  EXPECT_EQ(shown_text, dlg.tip_text);
}

TEST_F(MfcDialog, EmptyToolTipTextShowsNothing) {
  // tip_text stays empty here, so the request is still recorded, but the empty text keeps the
  // tooltip hidden.
  ScriptDialog dlg;
  bool tip_shown = true;
  dlg.script = [&](ScriptDialog& d) {
    ASSERT_TRUE(d.EnableToolTips(TRUE));
    ::SendMessageW(d.GetToolTipHandle(), TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
    RECT r;
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, kCheck), &r);
    POINT p{r.left + 3, (r.top + r.bottom) / 2};
    ::ScreenToClient(d.m_hWnd, &p);
    mouse(d.m_hWnd, EventKind::MouseMove, p);
  };
  dlg.after_tip = [&](ScriptDialog& d) {
    tip_shown = ::IsWindowVisible(d.GetToolTipHandle());
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.tips.size(), 1u);
  EXPECT_EQ(dlg.tips[0].control_id, kCheck);
  EXPECT_FALSE(tip_shown);
}

namespace {

// Counts the ID_HELP commands routed to the application object.
class HelpApp : public CWinApp {
 public:
  int help_commands = 0;

 protected:
  afx_msg void OnAppHelp() { ++help_commands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpApp, CWinApp)
  ON_COMMAND(ID_HELP, &HelpApp::OnAppHelp)
END_MESSAGE_MAP()

}  // namespace

TEST_F(MfcDialog, F1InTheMainDialogReachesTheApplicationsHelpCommand) {
  HelpApp app;
  // Constructing the application makes it the object AfxGetApp returns.
  ASSERT_EQ(AfxGetApp(), &app);
  ScriptDialog dlg;
  // As the main window, the dialog sends F1's help command on to this application.
  app.m_pMainWnd = &dlg;
  dlg.script = [&](ScriptDialog& d) {
    press(d.m_hWnd, VK_F1);
    press(d.m_hWnd, VK_ESCAPE);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(app.help_commands, 1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);  // its window is gone: no longer the main window
}

TEST(MfcStringTable, LoadStringTakesTheWholeText) {
  struct Case {
    UINT id;
    bool found;
    std::size_t length;
    const char16_t* starts;
  };
  // Id 1 is a short string, id 2 a text longer than 256 characters, and 9999 is missing. A length
  // of 0 skips the length check, and the empty prefix matches anything.
  const Case cases[] = {{1, true, 5, u"Short"}, {2, true, 0, u"This text is longer"}, {9999, false, 0, u""}};
  for (const auto& c : cases) {
    CString s(u"previous");
    EXPECT_EQ(s.LoadString(c.id) != FALSE, c.found) << c.id;
    EXPECT_TRUE(s.view().starts_with(c.starts)) << c.id;
    if (c.length) {
      EXPECT_EQ(static_cast<std::size_t>(s.GetLength()), c.length) << c.id;
    }
    if (!c.found) {
      // A failed load also clears the previous contents.
      EXPECT_TRUE(s.IsEmpty()) << c.id;
    }
  }
  CString long_text;
  ASSERT_TRUE(long_text.LoadString(2));
  EXPECT_GT(long_text.GetLength(), 256);
  EXPECT_TRUE(long_text.view().ends_with(u"The end."));
  CString formatted;
  // The format string is the string resource with id 3; the arguments 2 and "three" fill it to "2
  // of three".
  formatted.Format(3u, 2, u"three");
  EXPECT_EQ(formatted, u"2 of three");
}

TEST_F(MfcDialog, HelpCommandOpensTheApplicationsHelpFile) {
  CWinApp app;
  // Derives the help file path and the program name from the running test executable, as the next
  // two checks show.
  app.InitApplicationPaths();
  const CString path(app.m_pszHelpFilePath);
  EXPECT_TRUE(path.view().ends_with(u"/platform_mfc_window_tests.chm")) << plat::to_utf8(path.view());
  EXPECT_EQ(CString(app.m_pszExeName), u"platform_mfc_window_tests");
  ScriptDialog dlg;
  dlg.script = [&](ScriptDialog& d) {
    d.OnHelp();  // nobody answers WM_COMMANDHELP: the application's help
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The help file of a test program does not exist: the desktop is not asked.
  EXPECT_EQ(app.LastHelpResult(), SE_ERR_FNF);
}
