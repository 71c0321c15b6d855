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

// The ground the parent wants behind the mark and the caption.
HBRUSH ground(CButton& button, HDC hdc) {
  HWND parent = ::GetParent(button.m_hWnd);
  HBRUSH b = nullptr;
  if (parent) {
    b = reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                reinterpret_cast<LPARAM>(button.m_hWnd)));
  }
  if (!b) b = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return b;
}

RECT mark_box(DWORD style, const RECT& rc, int size) {
  int top = rc.top + (rc.bottom - rc.top - size) / 2;
  if ((style & BS_VCENTER) == BS_TOP) top = rc.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) top = rc.bottom - size;
  const int left = (style & BS_LEFTTEXT) ? rc.right - size : rc.left;
  return RECT{left, top, left + size, top + size};
}

void paint_labelled(CButton& button, HDC hdc, const RECT& rc, ButtonState state, bool radio, bool focused) {
  const DWORD style = button.GetStyle();
  const VisualStyle look = current_style();
  FillRect(hdc, &rc, ground(button, hdc));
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

void paint_control(CButton& button, bool hot) {
  CPaintDC dc(&button);
  HDC hdc = dc.m_hDC;
  if (!hdc) return;
  RECT rc;
  button.GetClientRect(&rc);
  const DWORD type = button.GetStyle() & BS_TYPEMASK;
  const bool focused = (button.GetState() & BST_FOCUS) != 0;
  const ButtonState state = state_of(button, hot);
  HFONT font = reinterpret_cast<HFONT>(button.SendMessage(WM_GETFONT));
  const int saved = SaveDC(hdc);
  SelectObject(hdc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: paint_labelled(button, hdc, rc, state, false, focused); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: paint_labelled(button, hdc, rc, state, true, focused); break;
    default: {
      CString text;
      button.GetWindowText(text);
      paint_push_button(hdc, rc, PushLook{state, type == BS_DEFPUSHBUTTON, focused}, text.view(), current_style());
      break;
    }
  }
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
