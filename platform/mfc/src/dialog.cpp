/*
 * Runs modal dialogs. DoModal picks a parent and calls DialogBoxParamW, or the indirect form, with
 * AfxDlgProc and the CDialog pointer as the init parameter. On WM_INITDIALOG, AfxDlgProc
 * subclasses the new window so later messages go through the message map, then calls OnInitDialog.
 * IDOK and IDCANCEL end the dialog through EndDialog, and the dialog box call returns that result.
 * DoModal then detaches any leftover window and frees temporaries once no modal dialog or dispatch
 * runs on the thread. Commands the dialog does not handle are offered to the current thread
 * object.
 */
#include "afxwin.h"
#include "handle_maps.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// The numeric ID serves as the help ID and, through MAKEINTRESOURCEW, as the resource name.
CDialog::CDialog(UINT template_id, CWnd* parent)
    : m_nIDHelp(template_id), m_lpszTemplateName(MAKEINTRESOURCEW(template_id)), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR template_name, CWnd* parent) : m_lpszTemplateName(template_name), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// A null parent keeps the parent given at construction. DoModal prefers the template over a name,
// and the name is cleared anyway.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEW templ, CWnd* parent) {
  if (templ == nullptr) return FALSE;
  m_lpDialogTemplate = templ;
  m_lpszTemplateName = nullptr;
  if (parent) m_pParentWnd = parent;
  return TRUE;
}

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
  // Returning FALSE leaves every message other than WM_INITDIALOG to the dialog manager's
  // defaults. The dialog sees those messages only through the subclassing below.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lparam);
  // TRUE lets the dialog manager set the default focus.
  if (dialog == nullptr) return TRUE;
  // From here on every message goes through the dialog's message map.
  if (dialog->m_hWnd != hwnd && !dialog->SubclassWindow(hwnd)) return TRUE;
  // Code that reads current_message during OnInitDialog sees WM_INITDIALOG. The scope restores the
  // previous message when it ends.
  const plat::mfc::CurrentMessageScope current(MSG{hwnd, message, 0, lparam, 0, POINT{0, 0}});
  // Counting this as a dispatch level keeps a nested DoModal that ends inside OnInitDialog from
  // freeing temporaries still held here.
  const plat::mfc::DepthScope depth(plat::mfc::dispatch_depth());
  return dialog->OnInitDialog();
}

INT_PTR CDialog::DoModal() {
  // A non-null m_hWnd means this dialog is already showing, so a reentrant call returns -1 at
  // once.
  if (m_hWnd != nullptr) return -1;  // already running
  HWND parent = AfxSafeHwnd(m_pParentWnd);
  if (parent == nullptr) {
    CWnd* main = AfxGetMainWnd();
    // Falls back to the main window unless that is this dialog or has no window yet.
    if (main != nullptr && main != this && main->m_hWnd != nullptr) parent = main->m_hWnd;
  }
  m_nModalResult = -1;
  INT_PTR result = -1;
  {
    // DepthScope undoes the increment when the block ends, even if an exception propagates.
    const plat::mfc::DepthScope modal(plat::mfc::modal_depth());
    if (m_lpDialogTemplate != nullptr) {
      result = DialogBoxIndirectParamW(AfxGetResourceHandle(), m_lpDialogTemplate, parent, AfxDlgProc,
                                       reinterpret_cast<LPARAM>(this));
    } else if (m_lpszTemplateName != nullptr) {
      result = DialogBoxParamW(AfxGetResourceHandle(), m_lpszTemplateName, parent, AfxDlgProc,
                               reinterpret_cast<LPARAM>(this));
    }
  }
  // The window is gone; make sure nothing still points at it.
  if (m_hWnd != nullptr) {
    // The dialog box normally destroys its window before returning; this covers a window that
    // still exists.
    if (IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // m_hWnd is tested again, so Detach runs only if the handle is still set.
    if (m_hWnd != nullptr) Detach();
  }
  // This overwrites any value EndDialog stored. Without a template or name, the result is -1.
  m_nModalResult = static_cast<int>(result);
  // The end of the outermost dialog is idle time for the framework.
  if (plat::mfc::modal_depth() == 0 && plat::mfc::dispatch_depth() == 0) AfxDeleteTempMaps();
  return result;
}

BOOL CDialog::OnInitDialog() {
  // FALSE moves member values into the controls.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  // Without a window, only the stored result changes.
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}

void CDialog::OnOK() {
  // TRUE moves control values into the members.
  if (!UpdateData(TRUE)) return;  // a refused value keeps the dialog open
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// WM_NEXTDLGCTL with lParam FALSE moves focus: a wParam of 0 means the next control and nonzero
// means the previous one.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  // An lParam of TRUE makes wParam the handle of the control to focus.
  if (control != nullptr) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The dialog's own message map and its bases get the first chance.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Plain commands (not notifications) the dialog leaves go to the application.
  if (nCode != CN_COMMAND) return FALSE;
  // With no current thread object, the command is reported as unhandled.
  CWinThread* thread = AfxGetThread();
  return thread != nullptr && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
