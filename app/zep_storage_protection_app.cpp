/*
 * Sets up MFC control hosting, OLE and process-wide COM security, then uses a machine-wide named
 * mutex to decide whether this process shows the protection dialog itself or hands off to a copy
 * that is already running. Both paths end with InitInstance returning FALSE, so MFC shuts the
 * process down once the dialog closes or the other copy has been brought forward. ExitInstance
 * then closes the mutex handle.
 */
#include "zep_storage_protection_app.h"

#include <afxdisp.h>
#include <errhandlingapi.h>
#include <handleapi.h>
#include <objbase.h>
#include <synchapi.h>
#include <winerror.h>

#include "protection_strings.h"
#include <Trv.h>
#include "zep_storage_protection_dlg.h"

namespace {

constexpr const WCHAR* kSingleInstanceMutexName = u"Global\\eCw3S3K0nWB6Uvodyl";
constexpr const WCHAR* kDialogClassName = u"#32770";

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZepStorageProtectionApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CZepStorageProtectionApp::CZepStorageProtectionApp() : CWinApp(nullptr) {}

BOOL CZepStorageProtectionApp::InitInstance() {
  AfxEnableControlContainer();
  if (!AfxOleInit()) return FALSE;
  // The event-service client relies on these process-wide settings.
  const HRESULT security = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
  // Any failure here ends start-up before the mutex is created, so a copy that could not set up
  // COM never holds the single-instance name.
  if (FAILED(security)) return FALSE;

  singleInstanceMutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName);
  // GetLastError must be read straight after CreateMutexW. A null handle also takes the else
  // branch, so a failed create never leads to a second dialog.
  if (singleInstanceMutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
    RunFirstInstance();
  } else {
    DeferToRunningInstance();
  }
  return FALSE;
}

void CZepStorageProtectionApp::RunFirstInstance() {
  CZepStorageProtectionDlg dialog(nullptr);
  // When the settings cannot be initialised the dialog is never shown, and EnableLuna is never
  // touched.
  if (!dialog.InitializeSettings()) return;
  // The return value is kept as the prior state. After DoModal it is switched back on only if it
  // was on before, so a setting that was already off stays off.
  const bool lunaWasOn = TarvelAPI::EnableLuna(false);
  // Points m_pMainWnd at the stack dialog for the modal run and clears it before the dialog goes
  // out of scope.
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  if (lunaWasOn) TarvelAPI::EnableLuna(true);
}

// The running instance's dialog is on this desktop unless it belongs to
// another user's logon; then all we can do is say so.
void CZepStorageProtectionApp::DeferToRunningInstance() {
  const CString title = LoadText(protection_strings::kTitle);
  // Looks for the other copy's dialog by the standard dialog class and the loaded title. With no
  // match, the message box below is shown under the same EnableLuna off-and-restore as
  // RunFirstInstance.
  if (const HWND running = FindWindowW(kDialogClassName, title)) {
    SetForegroundWindow(running);
    return;
  }
  const bool lunaWasOn = TarvelAPI::EnableLuna(false);
  TarvelMessageBox(LoadText(protection_strings::kAlreadyInUse), title, MB_ICONEXCLAMATION, nullptr);
  if (lunaWasOn) TarvelAPI::EnableLuna(true);
}

int CZepStorageProtectionApp::ExitInstance() {
  if (singleInstanceMutex != nullptr) {
    ReleaseMutex(singleInstanceMutex);  // never owned: a presence marker only
    CloseHandle(singleInstanceMutex);
    singleInstanceMutex = nullptr;
  }
  return CWinApp::ExitInstance();
}
