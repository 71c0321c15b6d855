/*
 * Makes toolkit dialogs serve children that paint over them. After each WM_PAINT the dialog tells
 * every PaintedGround child which part of its client area was just painted. It answers
 * WM_CTLCOLORSTATIC for such children only through its own message map, so an unanswered query
 * yields a null brush, which those children read as a transparent ground.
 */
#include "Trv.h"

namespace {

using plat::toolkit::PaintedGround;

// Only a child with a permanent MFC wrapper that also derives from PaintedGround counts; any other
// child yields null.
PaintedGround* ground_of(HWND child) { return dynamic_cast<PaintedGround*>(CWnd::FromHandlePermanent(child)); }

// `area` is in the dialog's client coordinates.
void tell_children(HWND dialog, const RECT& area) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    PaintedGround* ground = ground_of(child);
    if (!ground) continue;
    RECT client{};
    ::GetClientRect(child, &client);
    RECT in_dialog = client;
    ::MapWindowPoints(child, dialog, reinterpret_cast<LPPOINT>(&in_dialog), 2);
    RECT painted{};
    // Children outside the painted area are skipped, and the overlap is moved back from dialog to
    // child client coordinates.
    if (!::IntersectRect(&painted, &in_dialog, &area)) continue;
    ::OffsetRect(&painted, client.left - in_dialog.left, client.top - in_dialog.top);
    ground->ground_painted(painted);
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(AbstractDialog, CDialog)

BEGIN_MESSAGE_MAP(AbstractDialog, CDialog)
END_MESSAGE_MAP()

AbstractDialog::AbstractDialog(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {}
AbstractDialog::~AbstractDialog() = default;

BOOL AbstractDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

LRESULT AbstractDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    // The update area is gone once the dialog has painted: take it first.
    RECT area{};
    // FALSE reads the update rect without validating it.
    const bool any = ::GetUpdateRect(m_hWnd, &area, FALSE) != FALSE;
    HWND self = m_hWnd;
    const LRESULT r = CDialog::WindowProc(message, wparam, lparam);
    // The child notices are skipped if the handle is no longer a window after painting; the local
    // handle copy is used for the check.
    if (any && ::IsWindow(self)) tell_children(self, area);
    return r;
  }
  if (message == WM_CTLCOLORSTATIC && ground_of(reinterpret_cast<HWND>(lparam))) {
    LRESULT brush = 0;
    if (OnWndMsg(message, wparam, lparam, &brush)) return brush;
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}
