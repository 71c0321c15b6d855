/*
 * Wires the link button to the toolkit button's handlers and implements DrawInState. DrawInState
 * paints right away through a window DC, in the window's own font, and paints nothing for states
 * outside 0–2.
 */
#include "url_button.h"

// Its run-time class names the framework button as its base.
IMPLEMENT_DYNAMIC(URLButton, CButton)

BEGIN_MESSAGE_MAP(URLButton, AbstractButton)
  ON_WM_MOUSEMOVE()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

URLButton::URLButton() { SetPainter(&m_painter); }

URLButton::~URLButton() = default;

void URLButton::DrawInState(int state) {
  if (m_hWnd == nullptr) return;
  CString caption;
  GetWindowText(caption);
  CRect rect;
  GetClientRect(&rect);
  CDC* dc = GetDC();
  if (dc == nullptr) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // old stays null when no font is set, so the DC's font is restored only when this call changed
  // it.
  HGDIOBJ old = font ? ::SelectObject(dc->m_hDC, font) : nullptr;
  switch (state) {
    case 0: m_painter.DrawState0(dc, rect, caption); break;
    case 1: m_painter.DrawState1(dc, rect, caption); break;
    case 2: m_painter.DrawState2(dc, rect, caption); break;
    default: break;
  }
  if (old) ::SelectObject(dc->m_hDC, old);
  ReleaseDC(dc);
}
