#include "control_look.h"

#include <string>

#include "plat/toolkit/visual_style.h"

namespace plat::toolkit {

namespace {

constexpr int kCheckSize = 13;
constexpr int kRadioSize = 12;
constexpr int kTextGap = 4;

ButtonState state_of(const CButton& button, bool hot) {
  if (!button.IsWindowEnabled()) return ButtonState::Disabled;
  if (button.GetState() & BST_PUSHED) return ButtonState::Pressed;
  return hot ? ButtonState::Hot : ButtonState::Normal;
}

// The brush the parent answers to WM_CTLCOLORSTATIC; null when it has none.
HBRUSH parent_brush(CButton& button, HDC hdc) {
  HWND parent = ::GetParent(button.m_hWnd);
  if (!parent) return nullptr;
  return reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                 reinterpret_cast<LPARAM>(button.m_hWnd)));
}

// The control's ground is its parent's own painting: the parent is a toolkit
// dialog that answered no brush.
PaintedGround* transparent_ground(CButton& button, HBRUSH brush) {
  if (brush) return nullptr;
  HWND parent = ::GetParent(button.m_hWnd);
  if (!parent || !dynamic_cast<AbstractDialog*>(CWnd::FromHandlePermanent(parent))) return nullptr;
  return dynamic_cast<PaintedGround*>(&button);
}

// The colour the parent painted at the control's top-left pixel.
COLORREF ground_colour(HDC hdc) {
  const COLORREF corner = GetPixel(hdc, 0, 0);
  return corner == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : corner;
}

RECT mark_box(DWORD style, const RECT& rc, int size) {
  int top = rc.top + (rc.bottom - rc.top - size) / 2;
  if ((style & BS_VCENTER) == BS_TOP) top = rc.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = rc.bottom - size;
  const int left = (style & BS_LEFTTEXT) ? rc.right - size : rc.left;
  return RECT{left, top, left + size, top + size};
}

// Mark, caption and focus frame, over whatever is under them.
void paint_labelled(CButton& button, HDC hdc, const RECT& rc, ButtonState state, bool radio, bool focused) {
  const DWORD style = button.GetStyle();
  const VisualStyle look = current_style();
  const RECT box = mark_box(style, rc, radio ? kRadioSize : kCheckSize);
  if (radio) paint_radio_mark(hdc, box, state, button.GetCheck() == BST_CHECKED, look);
  else paint_check_mark(hdc, box, state, button.GetCheck(), look);

  CString text;
  button.GetWindowText(text);
  RECT place = rc;
  if (style & BS_LEFTTEXT) place.right = box.left - kTextGap;
  else place.left = box.right + kTextGap;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, face_colours(look, state == ButtonState::Disabled ? state : ButtonState::Normal).text);
  const UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  RECT drawn = place;
  DrawTextW(hdc, text.GetString(), text.GetLength(), &drawn, format);
  if (!focused || text.IsEmpty()) return;
  RECT calc = place;
  DrawTextW(hdc, text.GetString(), text.GetLength(), &calc, DT_CALCRECT | format);
  const int h = calc.bottom - calc.top;
  RECT f{place.left, place.top, calc.right, place.top + h};
  if (!(style & BS_MULTILINE)) OffsetRect(&f, 0, (place.bottom - place.top - h) / 2);
  InflateRect(&f, 1, 1);
  IntersectRect(&f, &f, &rc);
  DrawFocusRect(hdc, &f);
}

}  // namespace

namespace {

bool labelled(DWORD type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

// Paints one labelled control into `hdc` on the given ground; a null brush
// paints no ground at all.
void paint_labelled_in(CButton& button, HDC hdc, HBRUSH brush, bool hot) {
  RECT rc;
  button.GetClientRect(&rc);
  const DWORD type = button.GetStyle() & BS_TYPEMASK;
  const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  const bool focused = (button.GetState() & BST_FOCUS) != 0;
  HFONT font = reinterpret_cast<HFONT>(button.SendMessage(WM_GETFONT));
  const int saved = SaveDC(hdc);
  SelectObject(hdc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  if (brush) FillRect(hdc, &rc, brush);
  paint_labelled(button, hdc, rc, state_of(button, hot), radio, focused);
  RestoreDC(hdc, saved);
}

// A check box or radio button. Over its parent's own painting it draws only
// where the parent has just painted, so that the colour it takes from there
// is the parent's; any other repaint (hover, check, focus, enabling) first
// has the parent repaint the area, which repaints the control after it.
void paint_labelled_control(CButton& button, bool hot) {
  RECT update{};
  ::GetUpdateRect(button.m_hWnd, &update, FALSE);
  PaintedGround* ground = nullptr;
  {
    CPaintDC dc(&button);
    HDC hdc = dc.m_hDC;
    if (!hdc) return;
    HBRUSH brush = parent_brush(button, hdc);
    ground = transparent_ground(button, brush);
    if (!ground) {
      paint_labelled_in(button, hdc, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), hot);
      return;
    }
    const bool fresh = ground->ground_fresh(update);
    if (fresh || ground->repainting_parent) {
      // The control takes the colour its parent has just painted at its
      // corner and covers the rest of its rectangle with it, as a window
      // above its parent's painting. A parent that still has not reported a
      // repaint when asked for one gets the face colour: the old pixels are
      // the control's own.
      HBRUSH ground_brush = CreateSolidBrush(fresh ? ground_colour(hdc) : GetSysColor(COLOR_BTNFACE));
      paint_labelled_in(button, hdc, ground_brush, hot);
      DeleteObject(ground_brush);
      ground->ground_used();
      return;
    }
  }
  if (IsRectEmpty(&update)) return;
  HWND parent = ::GetParent(button.m_hWnd);
  RECT in_parent = update;
  ::MapWindowPoints(button.m_hWnd, parent, reinterpret_cast<LPPOINT>(&in_parent), 2);
  ground->repainting_parent = true;
  ::RedrawWindow(parent, &in_parent, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ground->repainting_parent = false;
}

}  // namespace

void paint_control(CButton& button, bool hot) {
  const DWORD type = button.GetStyle() & BS_TYPEMASK;
  if (labelled(type)) {
    paint_labelled_control(button, hot);
    return;
  }
  CPaintDC dc(&button);
  HDC hdc = dc.m_hDC;
  if (!hdc) return;
  RECT rc;
  button.GetClientRect(&rc);
  const bool focused = (button.GetState() & BST_FOCUS) != 0;
  HFONT font = reinterpret_cast<HFONT>(button.SendMessage(WM_GETFONT));
  const int saved = SaveDC(hdc);
  SelectObject(hdc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  CString text;
  button.GetWindowText(text);
  paint_push_button(hdc, rc, PushLook{state_of(button, hot), type == BS_DEFPUSHBUTTON, focused}, text.view(),
                    current_style());
  RestoreDC(hdc, saved);
}

bool track_hot(CButton& button, bool hot) {
  if (hot) return true;
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button.m_hWnd, 0};
  TrackMouseEvent(&t);
  button.Invalidate(FALSE);
  return true;
}

}  // namespace plat::toolkit
