// The default processing of window messages.
#include <algorithm>
#include <cstring>

#include "plat/user/icon.h"
#include "wm.h"

using namespace plat::user;

namespace {

// Every point is reported as client area, so nothing here handles non-client hit testing.
constexpr LRESULT kHtClient = 1;

// Null names and integer resource ids both store an empty title. A top-level window that has a
// backend id also has its title mirrored there.
void set_text(Window& w, LPCWSTR text) {
  w.text = (text && !IS_INTRESOURCE(text)) ? std::u16string(text) : std::u16string();
  if (w.top && w.top->backend_id) wm().backend().set_title(w.top->backend_id, w.text);
}

// Copies at most max - 1 characters, always adds the terminator, and returns the count without it;
// "Hello" with max 4 yields "Hel" and 3. A null buffer or zero max writes nothing.
LRESULT copy_text(const Window& w, WPARAM max, LPWSTR buffer) {
  if (!buffer || max == 0) return 0;
  const auto n = std::min<std::size_t>(w.text.size(), max - 1);
  std::memcpy(buffer, w.text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

// Rebuilds the top-level icon list in small-then-big order, skipping any handle icon_image cannot
// convert, then pushes the list to the backend.
void push_icons(Window& w) {
  if (!w.top) return;
  w.top->icons.clear();
  for (HICON h : {w.icon_small, w.icon_big}) {
    if (auto image = icon_image(h)) w.top->icons.push_back(std::move(*image));
  }
  if (w.top->backend_id) wm().backend().set_icons(w.top->backend_id, w.top->icons);
}

LRESULT erase_background(Window& w, HDC hdc) {
  HBRUSH brush = w.cls ? w.cls->background : nullptr;
  if (!brush) return 0;
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Class backgrounds may hold a colour index plus one instead of a brush, as the dialog class
  // stores COLOR_BTNFACE + 1. Values up to COLOR_MENUBAR + 1 are decoded back to that index's
  // system brush.
  if (value <= COLOR_MENUBAR + 1) brush = sys_brush(static_cast<int>(value) - 1);  // COLOR_* + 1
  const RECT r = client_rect(w);
  FillRect(hdc, &r, brush);
  return 1;
}

// The HELPINFO lives on this stack frame for a synchronous send. Its mouse position is the window
// manager's recorded cursor.
LRESULT help(HWND hwnd, Window& w) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = static_cast<int>(w.id);
  info.hItemHandle = hwnd;
  info.dwContextId = 0;
  info.MousePos = wm().cursor;
  return send(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      if (cs) set_text(*w, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT: set_text(*w, reinterpret_cast<LPCWSTR>(lparam)); return TRUE;
    case WM_GETTEXT: return copy_text(*w, wparam, reinterpret_cast<LPWSTR>(lparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of system command codes are masked off before comparing.
      if ((wparam & 0xFFF0) == SC_CLOSE) send(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lparam is set while Alt is down, so only Alt+F4 acts. SC_CLOSE is posted to the
      // root window, so the close goes through that window's own handling.
      if (wparam == VK_F4 && (lparam & (LPARAM{1} << 29))) {
        PostMessageW(root_of(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_F1) help(hwnd, *w);
      return 0;
    case WM_HELP:
      // Help travels up to the first window that answers it.
      if (w->parent) return send(w->parent, WM_HELP, wparam, lparam);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The BeginPaint/EndPaint pair validates the update region, so WM_PAINT does not keep
      // arriving.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return erase_background(*w, reinterpret_cast<HDC>(wparam));
    case WM_SETICON: {
      // Hands back the replaced icon of the same kind; any wparam other than ICON_BIG counts as
      // small.
      HICON old = wparam == ICON_BIG ? w->icon_big : w->icon_small;
      (wparam == ICON_BIG ? w->icon_big : w->icon_small) = reinterpret_cast<HICON>(lparam);
      push_icons(*w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      if (wparam == ICON_BIG) return reinterpret_cast<LRESULT>(w->icon_big);
      if (wparam == ICON_SMALL) return reinterpret_cast<LRESULT>(w->icon_small);
      // Other kinds prefer the small icon and fall back to the big one.
      return reinterpret_cast<LRESULT>(w->icon_small ? w->icon_small : w->icon_big);
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) {
        const HWND f = GetFocus();
        // Activation takes focus only if it is not already somewhere inside this window.
        if (!f || root_of(f) != hwnd) SetFocus(hwnd);
      }
      return 0;
    case WM_NCHITTEST: return kHtClient;
    case WM_NCACTIVATE: return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    // Default colours: window text on button face, with the button-face brush as background.
    case WM_CTLCOLORSCROLLBAR: {
      HDC hdc = reinterpret_cast<HDC>(wparam);
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(sys_brush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC hdc = reinterpret_cast<HDC>(wparam);
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(sys_brush(COLOR_WINDOW));
    }
    default: return 0;
  }
}
