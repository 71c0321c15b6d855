// Window life cycle, handles, subclassing and painting on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "errhandlingapi.h"
#include "headless_fixture.h"
#include "plat/gdi/surface.h"
#include "plat/user/icon.h"

using namespace plat::user;
using namespace plat::user::testing;

namespace {

// One recorded message with the window that got it.
struct Seen {
  HWND hwnd;
  UINT msg;
};
// When set, recording_proc appends the four creation and destruction messages to it.
std::vector<Seen>* g_seen = nullptr;
// The colours fill_proc paints the parent and the child with. The pixel checks compare against
// them.
COLORREF g_parent_colour = RGB(0, 0, 255);
COLORREF g_child_colour = RGB(0, 160, 0);

LRESULT CALLBACK recording_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_seen && (msg == WM_NCCREATE || msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY)) {
    g_seen->push_back({hwnd, msg});
  }
  if (msg == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // lpCreateParams is kept in GWLP_USERDATA, so the test can read back what CreateWindowExW was
    // given.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK fill_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Returning 1 reports the background as erased, so only the fill from WM_PAINT reaches the
  // frame.
  if (msg == WM_ERASEBKGND) return 1;
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wparam, lparam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  // The colour is picked by whether the window has a parent.
  HBRUSH b = CreateSolidBrush(GetParent(hwnd) ? g_child_colour : g_parent_colour);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(hdc, &rc, b);
  DeleteObject(b);
  EndPaint(hwnd, &ps);
  return 0;
}

void register_class(const char16_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  // 16 extra bytes per window. The test of extra bytes checks offsets 8 and 12 against this bound.
  wc.cbWndExtra = 16;
  RegisterClassExW(&wc);
}

class WindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    register_class(u"Recording", recording_proc);
    register_class(u"Filled", fill_proc);
  }
  // A plain top-level (no caption: client = window) with one child at 50,20-100,60.
  void make_pair(const char16_t* cls) {
    parent_ = CreateWindowExW(0, cls, u"Parent", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    child_ = CreateWindowExW(0, cls, u"Child", WS_CHILD | WS_VISIBLE, 50, 20, 50, 40, parent_,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(parent_ && child_);
    // The pump lets both windows paint before any pixel is read.
    pump();
  }
  // Reads the parent's presented frame. The parent has no caption, so these are the parent's
  // client coordinates. Returns CLR_INVALID, and records a failure, when there is no frame.
  COLORREF pixel(int x, int y) {
    auto frame = backend().frame(backend_window(parent_));
    EXPECT_TRUE(frame);
    return frame ? plat::gdi::to_colorref(frame->at(x, y)) : CLR_INVALID;
  }
  HWND parent_ = nullptr;
  HWND child_ = nullptr;
};

}  // namespace

TEST_F(WindowTest, CreationAndDestructionMessagesInOrder) {
  std::vector<Seen> seen;
  g_seen = &seen;
  int param = 0;
  // &param becomes lpCreateParams for the top-level window. The child is given none.
  HWND top = CreateWindowExW(0, u"Recording", u"T", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, &param);
  HWND child = CreateWindowExW(0, u"Recording", u"C", WS_CHILD, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(5),
                               nullptr, nullptr);
  ASSERT_TRUE(top && child);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&param));  // lpCreateParams
  EXPECT_EQ(GetDlgCtrlID(child), 5);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);
  EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
  WCHAR text[8];
  // The return value is the length without the terminator.
  EXPECT_EQ(GetWindowTextW(top, text, 8), 1);
  EXPECT_EQ(std::u16string(text), u"T");
  // The creation messages are dropped, so only the destruction order is compared.
  seen.clear();
  ASSERT_TRUE(DestroyWindow(top));
  g_seen = nullptr;
  // WM_DESTROY goes to the parent before the child, and WM_NCDESTROY goes to the child before the
  // parent.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].hwnd, expected[i].first) << i;
    EXPECT_EQ(seen[i].msg, expected[i].second) << i;
  }
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, StaleAndGarbageHandlesFailCleanly) {
  HWND stale = CreateWindowExW(0, u"Recording", u"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(DestroyWindow(stale));
  // A destroyed handle, an invented value and 1. Every call on each of them must fail and set
  // ERROR_INVALID_WINDOW_HANDLE.
  const HWND handles[] = {stale, reinterpret_cast<HWND>(0xDEADBEE0), reinterpret_cast<HWND>(1)};
  for (HWND h : handles) {
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"IsWindow", [&] { return IsWindow(h) == FALSE; }},
        {"GetWindowRect", [&] { RECT r; return GetWindowRect(h, &r) == FALSE; }},
        {"SetWindowTextW", [&] { return SetWindowTextW(h, u"x") == FALSE; }},
        {"GetDC", [&] { return GetDC(h) == nullptr; }},
        {"SendMessageW", [&] { return SendMessageW(h, WM_USER, 0, 0) == 0; }},
        {"PostMessageW", [&] { return PostMessageW(h, WM_USER, 0, 0) == FALSE; }},
        {"DestroyWindow", [&] { return DestroyWindow(h) == FALSE; }},
        {"ShowWindow", [&] { return ShowWindow(h, SW_SHOW) == FALSE; }},
        {"GetParent", [&] { return GetParent(h) == nullptr; }},
        {"SetWindowLongPtrW", [&] { return SetWindowLongPtrW(h, GWLP_USERDATA, 5) == 0; }},
        {"InvalidateRect", [&] { return InvalidateRect(h, nullptr, TRUE) == FALSE; }},
        {"SetFocus", [&] { return SetFocus(h) == nullptr; }},
    };
    for (const auto& [name, call] : calls) {
      // The last error is reset first, so a value left over from an earlier call cannot satisfy
      // the check.
      SetLastError(0);
      EXPECT_TRUE(call()) << name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << name;
    }
  }
}

namespace {

// The button's previous procedure, returned when the subclass is installed. subclass_proc forwards
// every message it does not handle to it.
WNDPROC g_original = nullptr;
int g_subclass_calls = 0;
LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Only WM_GETTEXTLENGTH is taken over. It answers 99, which GetWindowTextLengthW must then
  // report.
  if (msg == WM_GETTEXTLENGTH) {
    ++g_subclass_calls;
    return 99;
  }
  return CallWindowProcW(g_original, hwnd, msg, wparam, lparam);
}

}  // namespace

TEST_F(WindowTest, SubclassingReplacesAndChainsTheProcedure) {
  HWND button = CreateWindowExW(0, u"Button", u"Caption", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 80, 20, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(button);
  g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
  ASSERT_TRUE(g_original);
  EXPECT_EQ(GetWindowTextLengthW(button), 99);
  EXPECT_EQ(g_subclass_calls, 1);
  // Everything else still reaches the button through the chain.
  SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
  // Window extra bytes and their bounds.
  HWND plain = CreateWindowExW(0, u"Recording", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Offset 8 plus an 8-byte value ends exactly at the class's 16 extra bytes.
  SetWindowLongPtrW(plain, 8, 1234);
  EXPECT_EQ(GetWindowLongPtrW(plain, 8), 1234);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(plain, 12), 0);  // 12 + 8 > 16 extra bytes
  EXPECT_EQ(GetLastError(), 1413u);             // ERROR_INVALID_INDEX
}

TEST_F(WindowTest, ChildrenPaintOverTheirParent) {
  make_pair(u"Filled");
  // 10,10 lies outside the child. 49 and 100 are the first columns on either side of the child,
  // which spans 50 to 99.
  EXPECT_EQ(pixel(10, 10), g_parent_colour);
  EXPECT_EQ(pixel(60, 30), g_child_colour);
  EXPECT_EQ(pixel(49, 30), g_parent_colour);  // the child's rectangle ends at its edges
  EXPECT_EQ(pixel(100, 30), g_parent_colour);
  // Repainting the parent alone paints the child again on top of it.
  InvalidateRect(parent_, nullptr, TRUE);
  pump();
  EXPECT_EQ(pixel(60, 30), g_child_colour);
}

TEST_F(WindowTest, ChildPaintedThroughGetDcShowsInTheNextFrame) {
  make_pair(u"Filled");
  HDC hdc = GetDC(child_);
  ASSERT_TRUE(hdc);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT everywhere{-100, -100, 500, 500};
  FillRect(hdc, &everywhere, red);  // clipped to the child
  DeleteObject(red);
  EXPECT_EQ(ReleaseDC(child_, hdc), 1);
  // The red is read after ReleaseDC with no pump, so drawing through GetDC must be in the frame by
  // the time the DC is released.
  EXPECT_EQ(pixel(60, 30), RGB(255, 0, 0));
  // 50,20 is the child's origin, so the clip starts exactly at the child's top-left pixel.
  EXPECT_EQ(pixel(50, 20), RGB(255, 0, 0));
  EXPECT_EQ(pixel(49, 30), g_parent_colour);
  // Row 60 is the first row below the child, which spans 20 to 59.
  EXPECT_EQ(pixel(60, 60), g_parent_colour);
  EXPECT_EQ(ReleaseDC(child_, hdc), 0);  // only once
}

TEST_F(WindowTest, KeptDcShowsWhenTheQueueRunsDryAndDiesWithTheWindow) {
  make_pair(u"Filled");
  // This DC is never released before the window is destroyed. Its drawing must reach the frame
  // when the pump empties the queue.
  HDC kept = GetDC(child_);
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  const RECT r{0, 0, 10, 10};
  FillRect(kept, &r, yellow);
  pump();
  // The child's 0,0 to 10,10 is 50,20 to 60,30 in the parent, and 52,22 lies inside it.
  EXPECT_EQ(pixel(52, 22), RGB(255, 255, 0));
  // Destroying the parent also destroys the child, which takes the kept DC with it.
  ASSERT_TRUE(DestroyWindow(parent_));
  // The DC went with its surface: using it is a clean failure, not a crash.
  EXPECT_EQ(FillRect(kept, &r, yellow), 0);
  EXPECT_EQ(ReleaseDC(child_, kept), 0);
  DeleteObject(yellow);
}

TEST_F(WindowTest, HiddenChildLeavesItsParentsPaint) {
  make_pair(u"Filled");
  ShowWindow(child_, SW_HIDE);
  pump();
  EXPECT_EQ(pixel(60, 30), g_parent_colour);
  ShowWindow(child_, SW_SHOW);
  pump();
  EXPECT_EQ(pixel(60, 30), g_child_colour);
}

TEST_F(WindowTest, TopLevelIconsReachTheDisplay) {
  HWND top = CreateWindowExW(0, WC_DIALOG, u"Icons", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                             nullptr, nullptr, nullptr);
  // An icon image is a width, a height and width times height pixels. The 4 by 4 image below has
  // only 3 pixels, so create_icon must refuse it.
  plat::display::IconImage small{16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00u)};
  plat::display::IconImage big{32, 32, std::vector<std::uint32_t>(1024, 0xFFFF0000u)};
  HICON hsmall = create_icon(small);
  HICON hbig = create_icon(big);
  ASSERT_TRUE(hsmall && hbig);
  EXPECT_FALSE(create_icon(plat::display::IconImage{4, 4, std::vector<std::uint32_t>(3)}));  // inconsistent
  SendMessageW(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hbig));
  // WM_SETICON returns the previous icon of that kind. No small icon was set before, so 0.
  EXPECT_EQ(SendMessageW(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hsmall)), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(top, WM_GETICON, ICON_BIG, 0)), hbig);
  const auto state = backend().state(backend_window(top));
  ASSERT_TRUE(state);
  ASSERT_EQ(state->icons.size(), 2u);
  std::vector<int> sizes;
  // The order of the backend's icons is not fixed, so only their widths are checked.
  for (const auto& icon : state->icons) sizes.push_back(icon.width);
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
  EXPECT_TRUE(DestroyIcon(hsmall));
  // A second DestroyIcon on the same handle must fail.
  EXPECT_FALSE(DestroyIcon(hsmall));
  DestroyIcon(hbig);
}

// The display offers minimise and maximise only for a style with the box and
// the system menu, as the caption of such a window would.
TEST_F(WindowTest, CaptionBoxesFollowTheStyle) {
  struct Case {
    DWORD style;
    bool minimize, maximize;
  };
  // The modal-frame case has a system menu but no boxes. The last case has boxes but no system
  // menu, so neither is offered.
  const Case cases[] = {
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, false, false},
      {WS_OVERLAPPEDWINDOW, true, true},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, false},
      {WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false},  // no system menu
  };
  for (const Case& c : cases) {
    HWND top = CreateWindowExW(0, WC_DIALOG, u"Boxes", c.style | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(top);
    const auto state = backend().state(backend_window(top));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->minimize_box, c.minimize) << std::hex << c.style;
    EXPECT_EQ(state->maximize_box, c.maximize) << std::hex << c.style;
    // Each window is destroyed, so the cases do not leave windows behind.
    DestroyWindow(top);
  }
}

namespace {

// When set, each DRAWITEMSTRUCT is copied in, because the struct is only read while the message is
// being handled.
std::vector<DRAWITEMSTRUCT>* g_drawn = nullptr;
LRESULT CALLBACK owner_draw_parent(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_DRAWITEM && g_drawn) {
    g_drawn->push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

TEST_F(WindowTest, OwnerDrawnButtonAsksItsParentToDraw) {
  register_class(u"OwnerDrawParent", owner_draw_parent);
  std::vector<DRAWITEMSTRUCT> drawn;
  g_drawn = &drawn;
  HWND parent = CreateWindowExW(0, u"OwnerDrawParent", u"P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  // BS_OWNERDRAW makes the button send WM_DRAWITEM with id 42 to its parent instead of drawing
  // itself.
  HWND button = CreateWindowExW(0, u"Button", u"Draw me", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 24,
                                parent, reinterpret_cast<HMENU>(42), nullptr, nullptr);
  pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(drawn.back().CtlID, 42u);
  EXPECT_EQ(drawn.back().hwndItem, button);
  // rcItem is in the button's client coordinates, so it runs from 0,0 to the button's 80 by 24.
  EXPECT_EQ(drawn.back().rcItem.right, 80);
  EXPECT_EQ(drawn.back().rcItem.bottom, 24);
  EXPECT_EQ(drawn.back().itemState & ODS_DISABLED, 0u);
  drawn.clear();
  // Disabling the button must cause a redraw whose itemState carries ODS_DISABLED.
  EnableWindow(button, FALSE);
  pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().itemState & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
  g_drawn = nullptr;
}

namespace {

std::vector<Seen>* g_mouse = nullptr;
// Tracking is asked for again on every move, because each WM_MOUSELEAVE ends the tracking it
// answered.
LRESULT CALLBACK mouse_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (g_mouse && (msg == WM_MOUSEMOVE || msg == WM_MOUSELEAVE)) g_mouse->push_back({hwnd, msg});
  if (msg == WM_MOUSEMOVE) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&tme);
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

TEST_F(WindowTest, MouseLeaveReachesATrackingWindowOnce) {
  register_class(u"MouseTracking", mouse_proc);
  make_pair(u"MouseTracking");
  std::vector<Seen> seen;
  g_mouse = &seen;
  using plat::display::EventKind;
  // 60,30 in the parent's client lies inside the child, so these moves go to the child.
  mouse(parent_, EventKind::MouseMove, POINT{60, 30});  // over the child
  mouse(parent_, EventKind::MouseMove, POINT{62, 31});
  // Moving onto the parent's own area must end the child's tracking with WM_MOUSELEAVE before the
  // parent gets its move.
  mouse(parent_, EventKind::MouseMove, POINT{10, 10});  // over the parent
  pump();
  plat::display::Event gone;
  gone.kind = EventKind::MouseLeave;
  gone.window = backend_window(parent_);
  // The backend reports that the pointer has left the top-level window, which must give the parent
  // exactly one WM_MOUSELEAVE.
  backend().inject(gone);
  pump();
  g_mouse = nullptr;
  // Two moves over the child produce a single WM_MOUSELEAVE for it, and that leave arrives before
  // the parent's first move.
  const std::vector<std::pair<HWND, UINT>> expected = {{child_, WM_MOUSEMOVE},
                                                       {child_, WM_MOUSEMOVE},
                                                       {child_, WM_MOUSELEAVE},
                                                       {parent_, WM_MOUSEMOVE},
                                                       {parent_, WM_MOUSELEAVE}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].hwnd, expected[i].first) << i;
    EXPECT_EQ(seen[i].msg, expected[i].second) << i;
  }
}
