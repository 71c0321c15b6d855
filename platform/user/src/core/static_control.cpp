// The STATIC class: a text (left, centred or right, word-wrapped unless
// simple) on its parent's background, or a plain filled rectangle.
#include "wm.h"

namespace plat::user {
namespace {

// Per-window state, created on WM_NCCREATE, holding only the font from WM_SETFONT; a null font
// makes paint use the stock system font.
struct StaticData : ControlData {
  HFONT font = nullptr;
};

// Returns null when the window is unknown or its data belongs to another control class, which the
// dynamic_cast rejects.
StaticData* data_of(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  return w ? dynamic_cast<StaticData*>(w->data.get()) : nullptr;
}

void paint(HWND hwnd, HDC hdc) {
  Window* w = wm().find_quiet(hwnd);
  StaticData* d = data_of(hwnd);
  if (!w || !d || !hdc) return;
  const RECT rc = client_rect(*w);
  const DWORD type = w->style & SS_TYPEMASK;
  // The three rectangle styles fill the whole client area with a system colour and draw no text:
  // black uses the window-frame colour, gray the button shadow, white the window colour.
  if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
    const int colour = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
    FillRect(hdc, &rc, sys_brush(colour));
    return;
  }
  HBRUSH bk = nullptr;
  // The parent may supply the background brush through WM_CTLCOLORSTATIC; a zero reply, or having
  // no parent, falls back to the button-face colour.
  if (w->parent) {
    bk = reinterpret_cast<HBRUSH>(
        send(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
  }
  FillRect(hdc, &rc, bk ? bk : sys_brush(COLOR_BTNFACE));
  if (type == SS_ICON) return;
  // The previous object is selected back after drawing, so a caller's DC, as in WM_PRINTCLIENT,
  // keeps its own font.
  HGDIOBJ old = SelectObject(hdc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  // Only the disabled case sets a colour; otherwise the DC's text colour stays as the parent's
  // WM_CTLCOLORSTATIC handler left it.
  if (!enabled(*w)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  UINT format = (w->style & SS_NOPREFIX) ? DT_NOPREFIX : 0u;
  // Centre and right alignment wrap words; SS_SIMPLE and SS_LEFTNOWORDWRAP draw one unwrapped
  // line; any other text style is left-aligned and wrapped.
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) format |= DT_LEFT | DT_SINGLELINE;
  else format |= DT_LEFT | DT_WORDBREAK;
  RECT text = rc;
  DrawTextW(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &text, format);
  SelectObject(hdc, old);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  // Data exists only from WM_NCCREATE onward; earlier messages, or a window holding another
  // class's data, go straight to DefWindowProcW.
  if (msg == WM_NCCREATE && !w->data) w->data = std::make_unique<StaticData>();
  StaticData* d = data_of(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wparam);
      // A nonzero lparam asks for an immediate full repaint with the new font.
      if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
      // The default procedure stores the text first; the whole client area is then invalidated
      // because shorter new text must erase the old.
      const LRESULT r = DefWindowProcW(hwnd, msg, wparam, lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Reporting the background as erased avoids a second fill, since paint fills the background
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Draws into the caller's DC from wparam without BeginPaint, leaving update regions untouched.
    case WM_PRINTCLIENT: paint(hwnd, reinterpret_cast<HDC>(wparam)); return 0;
    default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void register_static_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_PARENTDC;
  wc.lpfnWndProc = static_proc;
  wc.lpszClassName = u"Static";
  RegisterClassExW(&wc);
}

}  // namespace plat::user
