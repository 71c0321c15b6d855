// A small dialog from an in-memory template on the headless display: layout
// in dialog units, keyboard navigation, the modal loop and mouse clicks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "headless_fixture.h"
#include "plat/gdi/surface.h"
#include "errhandlingapi.h"
#include "plat/user/dialog.h"
#include "plat/user/dialog_units.h"
#include "template_builder.h"

using namespace plat::user;
using namespace plat::user::testing;
using plat::display::EventKind;

namespace {

// Control ids of the test template; kLow, kMid and kHigh form one radio group.
constexpr int kCheck = 1001, kLabel = 1020, kLow = 1011, kMid = 1012, kHigh = 1013;

DialogSpec test_dialog() {
  DialogSpec d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  d.cx = 200;
  d.cy = 90;
  d.title = u"Test dialog";
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // Tab stops are, in order, kCheck, kLow, OK and Cancel; kMid and kHigh have none, and the label
  // has no tab stop, so kLow is its group's only tab stop until another radio button is checked.
  d.items = {
      {child | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 7, 7, 120, 10, kCheck, 0x80, u"&Enable"},
      {child | SS_LEFT, 7, 18, 60, 6, kLabel, 0x82, u"&Level:"},
      {child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 24, 100, 10, kLow, 0x80, u"Low"},
      {child | BS_AUTORADIOBUTTON, 14, 36, 100, 10, kMid, 0x80, u"Mid"},
      {child | BS_AUTORADIOBUTTON, 14, 48, 100, 10, kHigh, 0x80, u"High"},
      {child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 90, 70, 50, 14, IDOK, 0x80, u"OK"},
      {child | WS_TABSTOP | BS_PUSHBUTTON, 146, 70, 50, 14, IDCANCEL, 0x80, u"Cancel"},
  };
  return d;
}

// A WM_COMMAND as the dialog procedure saw it: control id and notification code.
struct Command {
  int id;
  int code;
};

// What the dialog procedure saw, and what it does on its own message WM_APP.
struct Recorder {
  std::vector<Command> commands;
  // Copied by value, since the HELPINFO behind lparam belongs to the sender.
  std::vector<HELPINFO> helps;
  std::function<void(HWND)> on_app;
  // When set, IDOK and IDCANCEL commands end the dialog with their id; other commands never end
  // it.
  bool end_on_command = false;
};
// test_proc is a plain callback, so it reaches the fixture's recorder through this pointer, set in
// SetUp and cleared in TearDown.
Recorder* g_rec = nullptr;

INT_PTR CALLBACK test_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Posting rather than calling defers on_app until the dialog exists and a message loop,
      // modeless pump or modal loop, is running.
      PostMessageW(hwnd, WM_APP, 0, 0);
      // TRUE lets the dialog manager give the focus to the first tab stop, kCheck.
      return TRUE;
    case WM_APP:
      if (g_rec->on_app) g_rec->on_app(hwnd);
      return TRUE;
    case WM_COMMAND:
      g_rec->commands.push_back({LOWORD(wparam), HIWORD(wparam)});
      if (g_rec->end_on_command && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(wparam));
      }
      return TRUE;
    case WM_HELP:
      g_rec->helps.push_back(*reinterpret_cast<const HELPINFO*>(lparam));
      return TRUE;
    // FALSE hands every other message to the default dialog handling.
    default: return FALSE;
  }
}

}  // namespace

class DialogTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_rec = &rec_;
    bytes_ = build_template(test_dialog(), true);
  }
  // The base class destroys the windows first, while g_rec still points at rec_, so messages sent
  // during destruction still reach a live recorder.
  void TearDown() override {
    HeadlessTest::TearDown();
    g_rec = nullptr;
  }
  HWND create() {
    HWND dlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()), nullptr,
                                          test_proc, 0);
    EXPECT_TRUE(dlg);
    // Pumping delivers the posted WM_APP and any messages created during initialisation before the
    // test looks at the dialog.
    pump(dlg);
    return dlg;
  }
  // -1 when nothing has the focus, which no control id uses.
  int focus_id() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : -1; }

  Recorder rec_;
  std::vector<std::byte> bytes_;
};

TEST_F(DialogTest, ControlsLandAtTheConvertedPositions) {
  HWND dlg = create();
  // Base units measured independently from the dialog's font.
  plat::gdi::Surface scratch;
  scratch.resize(1, 1);
  HDC hdc = plat::gdi::CreateSurfaceDC(scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
  SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(dlg, WM_GETFONT, 0, 0)));
  SIZE alphabet{};
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextExtentPoint32W(hdc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet));
  ASSERT_TRUE(GetTextMetricsW(hdc, &tm));
  DeleteDC(hdc);
  // Horizontal base unit is half the rounded average width of the 52 letters: an extent of 312
  // gives 312/26 = 12, then (12 + 1) / 2 = 6. The vertical unit is the font height.
  const int cx = (alphabet.cx / 26 + 1) / 2, cy = tm.tmHeight;
  ASSERT_GT(cx, 0);
  ASSERT_GT(cy, 0);

  RECT client;
  GetClientRect(dlg, &client);
  // Dialog units convert as x * cx / 4 and y * cy / 8; with cx 6 the 200-unit width gives 300
  // pixels.
  EXPECT_EQ(client.right, mul_div(200, cx, 4));
  EXPECT_EQ(client.bottom, mul_div(90, cy, 8));
  for (const auto& item : test_dialog().items) {
    HWND h = GetDlgItem(dlg, item.id);
    ASSERT_TRUE(h) << item.id;
    RECT r;
    GetWindowRect(h, &r);
    // Converts both corners of the screen rectangle to dialog client coordinates.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, mul_div(item.x, cx, 4)) << item.id;
    EXPECT_EQ(r.top, mul_div(item.y, cy, 8)) << item.id;
    EXPECT_EQ(r.right, mul_div(item.x + item.cx, cx, 4)) << item.id;
    EXPECT_EQ(r.bottom, mul_div(item.y + item.cy, cy, 8)) << item.id;
  }
  RECT mapped{7, 5, 57, 19};
  // MapDialogRect must use the same base units as the layout; left and bottom cover both axes.
  ASSERT_TRUE(MapDialogRect(dlg, &mapped));
  EXPECT_EQ(mapped.left, mul_div(7, cx, 4));
  EXPECT_EQ(mapped.bottom, mul_div(19, cy, 8));
}

TEST_F(DialogTest, TabAndShiftTabVisitTabStopsInOrderAndWrap) {
  HWND dlg = create();
  EXPECT_EQ(focus_id(), kCheck);  // WM_INITDIALOG returned TRUE: first tab stop
  // From kCheck forward: the radio group's tab stop kLow, OK, Cancel, then wrapping to kCheck and
  // kLow.
  const int forward[] = {kLow, IDOK, IDCANCEL, kCheck, kLow};
  for (int expected : forward) {
    press(dlg, VK_TAB);
    pump(dlg);
    EXPECT_EQ(focus_id(), expected);
  }
  // Shift+Tab from kLow: kCheck, wrapping to Cancel, then OK and back to kLow.
  const int backward[] = {kCheck, IDCANCEL, IDOK, kLow};
  for (int expected : backward) {
    press(dlg, VK_TAB, plat::display::kShift);
    pump(dlg);
    EXPECT_EQ(focus_id(), expected);
  }
}

TEST_F(DialogTest, ArrowsMoveInsideTheRadioGroupAndCheck) {
  HWND dlg = create();
  // With lparam TRUE, wparam is the control to focus rather than a direction.
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kLow)), TRUE);
  struct Step {
    UINT vk;
    int focus;
  };
  // Down wraps from High to Low and Up from Low to High; Left moves back like Up. Each move
  // focuses, checks and clicks the new button, leaving kMid checked at the end.
  const Step steps[] = {{VK_DOWN, kMid}, {VK_DOWN, kHigh}, {VK_DOWN, kLow}, {VK_UP, kHigh}, {VK_LEFT, kMid}};
  for (const auto& s : steps) {
    rec_.commands.clear();
    press(dlg, s.vk);
    pump(dlg);
    EXPECT_EQ(focus_id(), s.focus);
    for (int id : {kLow, kMid, kHigh}) {
      EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == s.focus ? BST_CHECKED : BST_UNCHECKED) << id;
    }
    // Each arrow produces exactly one BN_CLICKED, from the newly checked button.
    ASSERT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(rec_.commands[0].id, s.focus);
    EXPECT_EQ(rec_.commands[0].code, BN_CLICKED);
  }
  // The checked radio button is the group's tab stop now.
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kCheck)), TRUE);
  // Tab from kCheck now lands on kMid, the checked button, instead of kLow.
  press(dlg, VK_TAB);
  pump(dlg);
  EXPECT_EQ(focus_id(), kMid);
}

TEST_F(DialogTest, SpaceTogglesTheCheckBox) {
  HWND dlg = create();
  ASSERT_EQ(focus_id(), kCheck);
  // The auto check box starts unchecked and flips on each Space.
  for (UINT expected : {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}) {
    rec_.commands.clear();
    // The character is supplied so that TranslateMessage also produces the WM_CHAR a Space press
    // brings.
    press(dlg, VK_SPACE, 0, U' ');
    pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), expected);
    ASSERT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(rec_.commands[0].id, kCheck);
  }
}

TEST_F(DialogTest, MnemonicClicksTheMarkedControl) {
  HWND dlg = create();
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDOK)), TRUE);
  // Alt+E matches the marked letter of "&Enable", moving the focus from OK and clicking the check
  // box once.
  press(dlg, 'E', plat::display::kAlt, U'e');  // "&Enable"
  pump(dlg);
  EXPECT_EQ(focus_id(), kCheck);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
  ASSERT_EQ(rec_.commands.size(), 1u);
  EXPECT_EQ(rec_.commands[0].id, kCheck);
  press(dlg, 'Q', plat::display::kAlt, U'q');  // nobody's letter
  pump(dlg);
  EXPECT_EQ(focus_id(), kCheck);
  EXPECT_EQ(rec_.commands.size(), 1u);
  press(dlg, 'L', plat::display::kAlt, U'l');  // a label hands the focus to the control after it
  pump(dlg);
  EXPECT_EQ(focus_id(), kLow);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kLow), BST_UNCHECKED);
  // A label reports DLGC_STATIC, which is how the dialog manager knows to pass its mnemonic on
  // instead of focusing it.
  EXPECT_EQ(SendDlgItemMessageW(dlg, kLabel, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(DialogTest, F1SendsHelpAboutTheFocusedControl) {
  HWND dlg = create();
  // The focus is still on kCheck from initialisation, so help is asked about that control.
  press(dlg, VK_F1);
  pump(dlg);
  ASSERT_EQ(rec_.helps.size(), 1u);
  EXPECT_EQ(rec_.helps[0].iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(rec_.helps[0].iCtrlId, kCheck);
  EXPECT_EQ(rec_.helps[0].hItemHandle, GetDlgItem(dlg, kCheck));
}

TEST_F(DialogTest, NextDlgCtlMovesTheFocus) {
  HWND dlg = create();
  // wparam 0 moves to the next tab stop and wparam 1 to the previous one: kCheck to kLow to OK,
  // then back to kLow.
  SendMessageW(dlg, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(focus_id(), kLow);
  SendMessageW(dlg, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(focus_id(), IDOK);
  SendMessageW(dlg, WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(focus_id(), kLow);
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDCANCEL)), TRUE);
  EXPECT_EQ(focus_id(), IDCANCEL);
  // A focused push button is the one Enter presses.
  EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDCANCEL), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
  // Moving away gives the default look back to OK.
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kCheck)), TRUE);
  EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  // Disabling the focused control takes the focus away from it.
  SetFocus(GetDlgItem(dlg, kLow));
  // Nothing here sets the focus elsewhere, so the move away from kLow comes from EnableWindow
  // itself.
  EnableWindow(GetDlgItem(dlg, kLow), FALSE);
  EXPECT_NE(GetFocus(), GetDlgItem(dlg, kLow));
}

TEST_F(DialogTest, MouseClickSendsBnClickedOnlyWhenReleasedInside) {
  HWND dlg = create();
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  RECT r;
  GetWindowRect(cancel, &r);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const POINT outside{r.left - 20, r.top - 20};
  struct Case {
    POINT up;
    bool enabled;
    bool clicked;
  };
  // Release inside while enabled clicks; release after moving outside does not; a disabled button
  // never clicks. The press is always inside the button.
  const Case cases[] = {{inside, true, true}, {outside, true, false}, {inside, false, false}};
  for (const auto& c : cases) {
    EnableWindow(cancel, c.enabled);
    rec_.commands.clear();
    mouse(dlg, EventKind::ButtonDown, inside);
    mouse(dlg, EventKind::MouseMove, c.up);
    mouse(dlg, EventKind::ButtonUp, c.up);
    pump(dlg);
    const bool clicked = rec_.commands.size() == 1 && rec_.commands[0].id == IDCANCEL &&
                         rec_.commands[0].code == BN_CLICKED;
    EXPECT_EQ(clicked, c.clicked) << c.up.x << "," << c.up.y << " enabled " << c.enabled;
    if (!c.clicked) {
      EXPECT_TRUE(rec_.commands.empty());
    }
    // The mouse capture taken on the press must be released in every case.
    EXPECT_EQ(GetCapture(), nullptr) << c.up.x << "," << c.up.y << " enabled " << c.enabled << " cancel " << cancel;
  }
}

struct ModalCase {
  const char* name;
  // With no keys, on_app injects a Close event for the dialog's display window instead.
  std::vector<std::pair<UINT, unsigned>> keys;  // vk, modifiers; empty = the window manager's close
  INT_PTR result;
};

class ModalDialog : public DialogTest, public ::testing::WithParamInterface<ModalCase> {};

// on_app runs inside the modal loop, so it observes the owner while the dialog is up, then injects
// input that the loop handles until EndDialog.
TEST_P(ModalDialog, EndsWithTheExpectedResult) {
  const ModalCase& c = GetParam();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ModalOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"ModalOwner", u"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  // The dialog procedure ends the dialog on IDOK or IDCANCEL, so the result is the id of the
  // command that arrived.
  rec_.end_on_command = true;
  bool owner_was_disabled = false;
  rec_.on_app = [&](HWND dlg) {
    owner_was_disabled = !IsWindowEnabled(owner);
    if (c.keys.empty()) {
      plat::display::Event close;
      close.kind = EventKind::Close;
      close.window = backend_window(dlg);
      backend().inject(close);
    }
    for (auto [vk, mods] : c.keys) press(dlg, vk, mods);
  };
  const INT_PTR result =
      DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()), owner, test_proc, 0);
  EXPECT_EQ(result, c.result);
  EXPECT_TRUE(owner_was_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // "#32770" is the dialog window class; no such window with this title may remain.
  EXPECT_FALSE(FindWindowW(u"#32770", u"Test dialog"));  // destroyed
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ModalDialog,
    ::testing::Values(ModalCase{"Enter", {{VK_RETURN, 0}}, IDOK}, ModalCase{"Escape", {{VK_ESCAPE, 0}}, IDCANCEL},
                      ModalCase{"Close", {}, IDCANCEL},
                      ModalCase{"AltF4", {{VK_F4, plat::display::kAlt}}, IDCANCEL},
                      ModalCase{"EnterOnFocusedCancel", {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_RETURN, 0}}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EndDialogDuringInitDialogNeverShowsTheDialog) {
  rec_.on_app = nullptr;
  // A capture-free lambda converts to the plain function pointer the dialog box wants.
  const auto proc = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg != WM_INITDIALOG) return FALSE;
    EndDialog(hwnd, 42);
    return TRUE;
  };
  // Ending during WM_INITDIALOG returns 42 and leaves no backend window, so the dialog was never
  // shown.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()), nullptr, proc, 0), 42);
  EXPECT_TRUE(backend().windows().empty());
}

TEST_F(DialogTest, MalformedTemplateFails) {
  // The first 40 bytes of the built template, too few for the whole dialog.
  std::vector<std::byte> cut(bytes_.begin(), bytes_.begin() + 40);
  EXPECT_EQ(plat::user::dialog_box(nullptr, cut, nullptr, test_proc, 0), -1);
  EXPECT_FALSE(plat::user::create_dialog(nullptr, cut, nullptr, test_proc, 0));
  // Checked after the second call, so it is create_dialog's failure that sets it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}
