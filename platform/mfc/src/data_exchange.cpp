/*
 * Moves values between dialog controls and variables in the direction set by m_bSaveAndValidate:
 * TRUE reads controls into variables, FALSE writes variables into controls. Each DDX_ routine
 * first calls PrepareCtrl, which finds the child by ID, throws when it is missing and records the
 * ID. Fail can then put the focus back on that control before throwing a user exception.
 */
#include "afxwin.h"

CDataExchange::CDataExchange(CWnd* dlg_wnd, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dlg_wnd) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (control == nullptr) AfxThrowNotSupportedException();
  m_idLastControl = id;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
    // Back to the control whose value was refused.
    if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) ::SetFocus(control);
  }
  AfxThrowUserException();
}

void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that is already bound is skipped, so running the exchange again does not subclass it
  // twice.
  if (control.m_hWnd != nullptr) return;  // bound already
  HWND hwnd = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(hwnd)) AfxThrowNotSupportedException();  // another object owns it
}

void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  // The value stays -1 when no button in the group is checked.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // This walks sibling windows from the first one until the next WS_GROUP, with index counting
  // position. With three buttons and the second checked, saving gives 1, and the first checked
  // button wins. Loading 2 checks the third button and unchecks the rest.
  for (HWND h = first; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
    if (h != first && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    CWnd::FromHandle(control)->GetWindowText(value);
  } else {
    ::SetWindowTextW(control, value);
  }
}
