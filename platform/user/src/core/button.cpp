// The BUTTON class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons, with a plain classic look drawn through GDI.
#include <algorithm>

#include "wm.h"

namespace plat::user {
namespace {

// Per-window button state, created at WM_NCCREATE and found again through dynamic_cast in data_of.
// pushed is what paint shows. tracking and space record which input caused the press (mouse or
// Space key), so each can be cancelled on its own.
struct ButtonData : ControlData {
  // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. BM_SETCHECK keeps it in 0..2 for
  // three-state types and in 0..1 for all other check and radio types.
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed
  bool focus = false;
  bool tracking = false; // left button went down on it; mouse captured
  bool space = false;    // Space went down on it
  // Set by WM_SETFONT and never deleted here. When it is null, paint falls back to the stock
  // system font.
  HFONT font = nullptr;
};

// Side of the check box square in pixels; radio circles use 12 instead.
constexpr int kBoxSize = 13;
// Pixels left between the mark and its caption.
constexpr int kTextGap = 4;

// Yields nullptr both for unknown handles and for windows whose data is another ControlData kind,
// so every caller must check the result.
ButtonData* data_of(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  return w ? dynamic_cast<ButtonData*>(w->data.get()) : nullptr;
}

// The mask keeps only the bits that choose the button kind; alignment and other BS_ flags are
// ignored.
DWORD type_of(DWORD style) { return style & BS_TYPEMASK; }
bool is_check(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
// BS_PUSHBOX and BS_USERBUTTON count as push buttons here, so they get push-button dialog codes.
bool is_push(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX || t == BS_USERBUTTON; }

// Invalidates without erasing; WM_ERASEBKGND claims the erase anyway, and painting supplies its
// own background.
void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Sends WM_COMMAND to the parent with the control id in the low word, the code in the high word
// and the button as lParam. A button without a parent notifies nobody.
void notify(HWND hwnd, WORD code) {
  Window* w = wm().find_quiet(hwnd);
  if (!w || !w->parent) return;
  send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(hwnd));
}

// Radio buttons are found by asking each sibling in the WS_GROUP run for DLGC_RADIOBUTTON, not by
// class. Every other one is unchecked first and this one is checked last, and that BM_SETCHECK
// also moves WS_TABSTOP onto it.
void check_in_group(HWND hwnd) {
  for (HWND h : group_of(hwnd)) {
    if (h != hwnd && (send(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) send(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  send(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// The automatic state change happens before BN_CLICKED, so a parent that reads BM_GETCHECK in its
// handler sees the new state. Non-auto check boxes and radios only notify.
void click(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  ButtonData* d = data_of(hwnd);
  if (!w || !d) return;
  switch (type_of(w->style)) {
    case BS_AUTOCHECKBOX: send(hwnd, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    // Cycles unchecked, checked, indeterminate and back. For example, check 2 gives (2 + 1) % 3 =
    // 0.
    case BS_AUTO3STATE: send(hwnd, BM_SETCHECK, static_cast<WPARAM>((d->check + 1) % 3), 0); break;
    case BS_AUTORADIOBUTTON: check_in_group(hwnd); break;
    default: break;
  }
  notify(hwnd, BN_CLICKED);
}

// Owns the pens and brushes made during one paint and deletes all of them when it goes out of
// scope. Anything it made must therefore be deselected from the DC before that happens.
class Gdi {
 public:
  explicit Gdi(HDC hdc) : hdc_(hdc) {}
  ~Gdi() {
    for (HGDIOBJ o : objects_) DeleteObject(o);
  }
  HBRUSH brush(COLORREF c) { return keep(CreateSolidBrush(c)); }
  HPEN pen(COLORREF c) { return keep(CreatePen(PS_SOLID, 1, c)); }
  void fill(RECT r, COLORREF c) { FillRect(hdc_, &r, brush(c)); }
  void frame(RECT r, COLORREF c) { FrameRect(hdc_, &r, brush(c)); }
  void line(int x0, int y0, int x1, int y1) {
    MoveToEx(hdc_, x0, y0, nullptr);
    LineTo(hdc_, x1, y1);
  }

 private:
  // Records the handle for deletion and hands it back, so a GDI object is created and registered
  // in one expression.
  template <typename T>
  T keep(T o) {
    objects_.push_back(o);
    return o;
  }
  HDC hdc_;
  std::vector<HGDIOBJ> objects_;
};

// Where the caption goes: one line centred vertically, or word-wrapped and
// placed by the BS_TOP / BS_BOTTOM / BS_VCENTER bits.
RECT caption_rect(HDC hdc, const std::u16string& text, RECT area, DWORD style, UINT align) {
  // A single-line caption keeps the whole area; its vertical placement is left to the DT_TOP,
  // DT_VCENTER or DT_BOTTOM flag from text_format.
  if (!(style & BS_MULTILINE)) return area;
  RECT calc = area;
  // DT_CALCRECT only measures: it sets calc to the height of the text wrapped at area's width and
  // draws nothing.
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_WORDBREAK | align);
  const int h = calc.bottom - calc.top;
  RECT r = area;
  // BS_VCENTER is BS_TOP | BS_BOTTOM, so this mask gives top, bottom, both or neither; both and
  // neither centre. For example, area 0..40 with h 16 gives 12..28.
  switch (style & BS_VCENTER) {
    case BS_TOP: r.bottom = r.top + h; break;
    case BS_BOTTOM: r.top = r.bottom - h; break;
    default:
      r.top = area.top + (area.bottom - area.top - h) / 2;
      r.bottom = r.top + h;
      break;
  }
  return r;
}

// Multi-line text gets no vertical flag because caption_rect has already placed its block.
UINT text_format(DWORD style, UINT align) {
  if (style & BS_MULTILINE) return align | DT_WORDBREAK;
  UINT f = align | DT_SINGLELINE;
  switch (style & BS_VCENTER) {
    case BS_TOP: return f | DT_TOP;
    case BS_BOTTOM: return f | DT_BOTTOM;
    default: return f | DT_VCENTER;
  }
}

// The focus rectangle frames only the caption's measured block, not the whole area, so the text is
// measured a second time when focus is shown.
void draw_caption(HDC hdc, const std::u16string& text, RECT r, DWORD style, UINT align, bool focus) {
  const RECT place = caption_rect(hdc, text, r, style, align);
  RECT drawn = place;
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &drawn, text_format(style, align));
  if (!focus) return;
  RECT calc = place;
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | text_format(style, align));
  // The measured block sits where the format placed it inside `place`.
  const int w = calc.right - calc.left, h = calc.bottom - calc.top;
  RECT f = place;
  // For centred text the block starts half the spare width in; place 0..100 with w 40 gives
  // 30..70. Left-aligned text starts at place.left.
  if (align == DT_CENTER) f.left = place.left + (place.right - place.left - w) / 2;
  f.right = f.left + w;
  // Single-line text is centred vertically within place here. Multi-line text starts at place.top,
  // because caption_rect already sized place to it.
  if (!(style & BS_MULTILINE)) f.top = place.top + (place.bottom - place.top - h) / 2;
  f.bottom = f.top + h;
  // Grows the box by one pixel each way, then clips it to the caption area so it never covers the
  // mark or the control edge.
  InflateRect(&f, 1, 1);
  IntersectRect(&f, &f, &r);
  DrawFocusRect(hdc, &f);
}

// Asks the parent for a brush through the given WM_CTLCOLOR message, passing the DC and the
// button. With no parent or a null answer it uses the button-face system brush. The brush is not
// handed to Gdi, so it is not deleted here.
HBRUSH background_brush(HWND hwnd, HDC hdc, UINT ctl_msg) {
  Window* w = wm().find_quiet(hwnd);
  HBRUSH b = nullptr;
  if (w && w->parent) b = reinterpret_cast<HBRUSH>(send(w->parent, ctl_msg, reinterpret_cast<WPARAM>(hdc),
                                                        reinterpret_cast<LPARAM>(hwnd)));
  return b ? b : sys_brush(COLOR_BTNFACE);
}

// Flat look: light blue fill while pushed, white otherwise. The frame is dark when enabled and
// shadow-coloured when disabled, and an enabled default button gets a second, highlight-coloured
// frame just inside.
void paint_push(HDC hdc, Gdi& g, const Window& w, const ButtonData& d, RECT rc) {
  const bool def = type_of(w.style) == BS_DEFPUSHBUTTON;
  g.fill(rc, d.pushed ? RGB(204, 228, 247) : RGB(255, 255, 255));
  g.frame(rc, enabled(w) ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_BTNSHADOW));
  if (def && enabled(w)) {
    RECT inner = rc;
    InflateRect(&inner, -1, -1);
    g.frame(inner, GetSysColor(COLOR_HIGHLIGHT));
  }
  RECT text = rc;
  InflateRect(&text, -3, -2);
  // Shifting the caption one pixel right and down while pushed gives the pressed feedback.
  if (d.pushed) OffsetRect(&text, 1, 1);
  draw_caption(hdc, w.text, text, w.style, DT_CENTER, false);
  // The focus rectangle sits 3 px inside the edge whatever the caption is, whereas check and radio
  // buttons frame only their text.
  if (d.focus) {
    RECT f = rc;
    InflateRect(&f, -3, -3);
    DrawFocusRect(hdc, &f);
  }
}

// Places a size-by-size square at the left edge, or at the right with BS_LEFTTEXT. It is centred
// vertically unless exactly one of BS_TOP or BS_BOTTOM is set; rc height 20 with size 13 gives top
// at rc.top + 3.
RECT mark_box(const Window& w, RECT rc, int size) {
  int top = rc.top + (rc.bottom - rc.top - size) / 2;
  if ((w.style & BS_VCENTER) == BS_TOP) top = rc.top;
  if ((w.style & BS_VCENTER) == BS_BOTTOM) top = rc.bottom - size;
  const int left = (w.style & BS_LEFTTEXT) ? rc.right - size : rc.left;
  return RECT{left, top, left + size, top + size};
}

void paint_check(HDC hdc, Gdi& g, const Window& w, const ButtonData& d, RECT rc, COLORREF ink) {
  // Check boxes take their background from the parent through WM_CTLCOLORSTATIC, so they blend
  // with the dialog; push buttons fill themselves.
  FillRect(hdc, &rc, background_brush(w.handle, hdc, WM_CTLCOLORSTATIC));
  const RECT box = mark_box(w, rc, kBoxSize);
  // While pressed, the box turns button-face instead of white.
  g.fill(box, (enabled(w) && !d.pushed) ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  g.frame(box, enabled(w) ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_BTNSHADOW));
  if (d.check == BST_CHECKED) {
    HGDIOBJ old = SelectObject(hdc, g.pen(ink));
    // Each stroke goes from (3,5) to (5,7) and on to (10,2) relative to the box, drawn again one
    // pixel lower for thickness.
    for (int dy = 0; dy < 2; ++dy) {  // a two-pixel tick
      g.line(box.left + 3, box.top + 5 + dy, box.left + 5, box.top + 7 + dy);
      g.line(box.left + 5, box.top + 7 + dy, box.left + 10, box.top + 2 + dy);
    }
    // The original pen goes back before Gdi's destructor deletes the created one.
    SelectObject(hdc, old);
  } else if (d.check == BST_INDETERMINATE) {
    // The indeterminate state shows a grey square inset 3 px.
    RECT inner = box;
    InflateRect(&inner, -3, -3);
    g.fill(inner, GetSysColor(COLOR_BTNSHADOW));
  }
  // The caption gets the rest of rc on the far side of the mark, kTextGap pixels away.
  RECT text = rc;
  if (w.style & BS_LEFTTEXT) text.right = box.left - kTextGap;
  else text.left = box.right + kTextGap;
  draw_caption(hdc, w.text, text, w.style, DT_LEFT, d.focus);
}

void paint_radio(HDC hdc, Gdi& g, const Window& w, const ButtonData& d, RECT rc, COLORREF ink) {
  FillRect(hdc, &rc, background_brush(w.handle, hdc, WM_CTLCOLORSTATIC));
  const RECT box = mark_box(w, rc, 12);
  HGDIOBJ old_pen = SelectObject(hdc, g.pen(enabled(w) ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_BTNSHADOW)));
  HGDIOBJ old_brush = SelectObject(hdc, g.brush((enabled(w) && !d.pushed) ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE)));
  Ellipse(hdc, box.left, box.top, box.right, box.bottom);
  if (d.check == BST_CHECKED) {
    // old_pen and old_brush already hold the DC's original objects, so swapping again is harmless;
    // both originals are restored below, before Gdi deletes anything.
    SelectObject(hdc, g.pen(ink));
    SelectObject(hdc, g.brush(ink));
    Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
  }
  SelectObject(hdc, old_pen);
  SelectObject(hdc, old_brush);
  RECT text = rc;
  if (w.style & BS_LEFTTEXT) text.right = box.left - kTextGap;
  else text.left = box.right + kTextGap;
  draw_caption(hdc, w.text, text, w.style, DT_LEFT, d.focus);
}

// The frame starts half a text line down so its top edge runs through the caption. The caption
// then covers that line with the parent's background.
void paint_group(HDC hdc, Gdi& g, const Window& w, RECT rc) {
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  RECT frame = rc;
  // Uses the metrics of the font paint selected before calling this.
  frame.top += tm.tmHeight / 2;
  g.frame(frame, GetSysColor(COLOR_BTNSHADOW));
  if (w.text.empty()) return;
  RECT text{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
  RECT calc = text;
  DrawTextW(hdc, w.text.c_str(), static_cast<int>(w.text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
  // The erased strip extends 2 px beyond the text on each side for a gap, but never past the
  // caption limit 8 px inside the right edge.
  calc.right = std::min(calc.right + 2, text.right);
  calc.left -= 2;
  FillRect(hdc, &calc, background_brush(w.handle, hdc, WM_CTLCOLORSTATIC));
  DrawTextW(hdc, w.text.c_str(), static_cast<int>(w.text.size()), &text, DT_LEFT | DT_SINGLELINE);
}

// Leaves all drawing to the parent through WM_DRAWITEM, always with ODA_DRAWENTIRE. The state
// flags mirror pushed, focus and enabled.
void paint_owner(HDC hdc, const Window& w, const ButtonData& d, RECT rc) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(w.id);
  dis.itemAction = ODA_DRAWENTIRE;
  if (d.pushed) dis.itemState |= ODS_SELECTED;
  if (d.focus) dis.itemState |= ODS_FOCUS;
  if (!enabled(w)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = w.handle;
  dis.hDC = hdc;
  dis.rcItem = rc;
  // dis lives on this stack frame, so the parent may use it only during this synchronous send.
  if (w.parent) send(w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&dis));
}

// Shared by WM_PAINT and WM_PRINTCLIENT.
void paint(HWND hwnd, HDC hdc) {
  Window* w = wm().find_quiet(hwnd);
  ButtonData* d = data_of(hwnd);
  if (!w || !d || !hdc) return;
  const RECT rc = client_rect(*w);
  const DWORD t = type_of(w->style);
  if (t == BS_OWNERDRAW) {
    paint_owner(hdc, *w, *d, rc);
    return;
  }
  // Owner-drawn buttons returned above, so they get the DC without this font selection.
  HGDIOBJ old_font = SelectObject(hdc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(SYSTEM_FONT));
  const COLORREF ink = enabled(*w) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  // Transparent mode stops captions from painting a text background over the fills.
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, ink);
  {
    // Gdi's scope closes before the old font is restored, so the pens and brushes it made are
    // deleted while the button's font is still selected.
    Gdi g(hdc);
    if (is_check(t)) paint_check(hdc, g, *w, *d, rc, ink);
    else if (is_radio(t)) paint_radio(hdc, g, *w, *d, rc, ink);
    else if (t == BS_GROUPBOX) paint_group(hdc, g, *w, rc);
    else paint_push(hdc, g, *w, *d, rc);
  }
  SelectObject(hdc, old_font);
}

// Dialog navigation relies on these codes: show_default finds push buttons by the push-button
// flags, check_in_group finds radios by DLGC_RADIOBUTTON, and a group box reports itself as
// static.
LRESULT dlg_code(DWORD style) {
  const DWORD t = type_of(style);
  if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (is_push(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (t == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  // Data is created by the first WM_NCCREATE. Any message that arrives before it goes to
  // DefWindowProcW.
  if (msg == WM_NCCREATE && !w->data) w->data = std::make_unique<ButtonData>();
  ButtonData* d = data_of(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wparam, lparam);
  const DWORD t = type_of(w->style);
  switch (msg) {
    case WM_GETDLGCODE: return dlg_code(w->style);
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wparam);
      // A nonzero lparam asks for an immediate repaint with the new font.
      if (lparam) redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
      // DefWindowProcW stores the text before the repaint is requested, so the new caption is
      // drawn.
      const LRESULT r = DefWindowProcW(hwnd, msg, wparam, lparam);
      redraw(hwnd);
      return r;
    }
    case WM_ENABLE: redraw(hwnd); return 0;
    // Claims the background as erased so nothing is drawn beneath the button's own painting.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: paint(hwnd, reinterpret_cast<HDC>(wparam)); return 0;
    case WM_LBUTTONDOWN:
      // A click takes focus first, except on group boxes. Focus handlers may destroy this window,
      // hence the IsWindow check after.
      if (GetFocus() != hwnd && t != BS_GROUPBOX) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      // Capture keeps mouse messages coming when the pointer leaves the button, so dragging out
      // and back toggles the pressed look.
      SetCapture(hwnd);
      d->tracking = true;
      d->pushed = true;
      redraw(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (d->tracking) {
        const RECT rc = client_rect(*w);
        // Client coordinates are signed 16-bit values; going through SHORT keeps captured
        // positions left of or above the button negative.
        const bool inside = PtInRect(&rc, POINT{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))});
        if (inside != d->pushed) {
          d->pushed = inside;
          redraw(hwnd);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // A button-up without a matching press on this button is ignored.
      if (!d->tracking) return 0;
      const RECT rc = client_rect(*w);
      const bool inside = PtInRect(&rc, POINT{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))});
      d->tracking = false;
      d->pushed = false;
      ReleaseCapture();
      redraw(hwnd);
      // State and capture are cleared first, so click handlers see an unpressed button. The click
      // fires only if the release is inside.
      if (inside && t != BS_GROUPBOX) click(hwnd);
      return 0;
    }
    // Losing capture to another window cancels the mouse press without a click.
    case WM_CAPTURECHANGED:
      if (d->tracking) {
        d->tracking = false;
        d->pushed = false;
        redraw(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE) {
        // Auto-repeated key-downs while Space is held change nothing.
        if (!d->space) {
          d->space = true;
          d->pushed = true;
          redraw(hwnd);
        }
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_KEYUP:
      if (wparam == VK_SPACE && d->space) {
        d->space = false;
        d->pushed = false;
        redraw(hwnd);
        // A keyboard click fires on release, like a mouse click.
        click(hwnd);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wparam, lparam);
    // Swallows the Space character that TranslateMessage makes from the key.
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      d->focus = true;
      redraw(hwnd);
      if (w->style & BS_NOTIFY) notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focus = false;
      // Losing focus while Space is down cancels the press, so the later key-up finds space false
      // and does not click.
      if (d->space) d->space = d->pushed = false;
      redraw(hwnd);
      if (w->style & BS_NOTIFY) notify(hwnd, BN_KILLFOCUS);
      return 0;
    case BM_GETCHECK: return (is_check(t) || is_radio(t)) ? d->check : BST_UNCHECKED;
    case BM_SETCHECK: {
      if (!is_check(t) && !is_radio(t)) return 0;
      LRESULT v = static_cast<LRESULT>(wparam);
      // Three-state values are clamped, so wparam 5 becomes 2. Every other type folds any nonzero
      // value to BST_CHECKED.
      if (t == BS_3STATE || t == BS_AUTO3STATE) v = std::clamp<LRESULT>(v, 0, 2);
      else v = v ? BST_CHECKED : BST_UNCHECKED;
      if (is_radio(t)) {
        // The checked radio button of a group is the one Tab lands on.
        if (v) w->style |= WS_TABSTOP;
        else w->style &= ~WS_TABSTOP;
      }
      // Repaints only when the stored state actually changes.
      if (v != d->check) {
        d->check = v;
        redraw(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value occupies the low bits, with BST_PUSHED and BST_FOCUS ORed above it.
      return ((is_check(t) || is_radio(t)) ? d->check : 0) | (d->pushed ? BST_PUSHED : 0) | (d->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (d->pushed != (wparam != 0)) {
        d->pushed = wparam != 0;
        redraw(hwnd);
      }
      return 0;
    case BM_SETSTYLE:
      // Replaces only the low 16 style bits and keeps the WS_ bits in the high word. show_default
      // uses this to switch between BS_PUSHBUTTON and BS_DEFPUSHBUTTON.
      w->style = (w->style & 0xFFFF0000u) | static_cast<DWORD>(wparam & 0xFFFF);
      if (lparam) redraw(hwnd);
      return 0;
    // Replays a press and a release at point (0,0), which also takes focus and capture. The
    // release counts as inside whenever the client rectangle contains that point, which then fires
    // click. Disabled buttons ignore BM_CLICK.
    case BM_CLICK:
      if (enabled(*w)) {
        send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        send(hwnd, WM_LBUTTONUP, 0, 0);
      }
      return 0;
    default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void register_button_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // No background brush is registered; WM_ERASEBKGND is claimed and painting fills the background.
  wc.style = CS_GLOBALCLASS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = button_proc;
  wc.lpszClassName = u"Button";
  RegisterClassExW(&wc);
}

}  // namespace plat::user
