/*
 * Wraps the Win32 BUTTON control. Create makes it as a child window, and the accessors send BM_
 * messages to m_hWnd. When the parent forwards WM_DRAWITEM through OnChildNotify, the button
 * paints itself with the virtual DrawItem.
 */
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // WS_CHILD is always added. The rect becomes a position and size: {10,20,110,50} gives 100×30 at
  // (10,20). The id travels in the HMENU slot as the child ID.
  return CWnd::CreateEx(0, u"BUTTON", caption, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, AfxSafeHwnd(parent),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL highlight) { ::SendMessageW(m_hWnd, BM_SETSTATE, highlight ? TRUE : FALSE, 0); }
// Only the low 16 bits of the window style are returned.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  ::SendMessageW(m_hWnd, BM_SETSTYLE, style, redraw ? TRUE : FALSE);
}

// This does nothing here; owner-draw subclasses override it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wparam, lparam, result);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
  // Setting result to TRUE tells the parent that the item was drawn.
  if (result) *result = TRUE;
  return TRUE;
}
