/*
 * Runs the application object from startup to exit and provides the global accessors the rest of
 * the framework calls. AfxWinMain takes the first CWinApp constructed, fills in its paths and
 * names, then calls InitInstance and either Run or ExitInstance. Run pumps the queue: each message
 * is first offered to PreTranslateMessage on its window and that window's parents, and OnIdle runs
 * when the queue is empty. The shared state is g_app and the resource handle, which is used only
 * after AfxSetResourceHandle has been called.
 */
#include <vector>

#include "afxdisp.h"
#include "afxwin.h"
#include "handle_maps.h"
#include "libloaderapi.h"
#include "shellapi.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {

// The application object: the one global the framework's API requires.
CWinApp* g_app = nullptr;
HINSTANCE g_resources = nullptr;
// This flag separates an explicit AfxSetResourceHandle call, even with null, from never setting
// one. AfxGetResourceHandle falls back to the instance handle only in the second case.
bool g_resources_set = false;

}  // namespace

// ---------------------------------------------------------------------------
// Thread

BOOL CWinThread::InitInstance() { return FALSE; }

BOOL CWinThread::OnIdle(LONG) {
  // Returning FALSE makes Run's idle loop call this once each time the queue empties, and then
  // block in GetMessageW.
  AfxDeleteTempMaps();
  return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  // The window the message is for and then its parents may take it first.
  for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
    // Only windows with a permanent wrapper are asked. The first one that returns TRUE ends the
    // walk, and the message is then neither translated nor dispatched.
    if (CWnd* wnd = CWnd::FromHandlePermanent(h); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

int CWinThread::Run() {
  bool& running = plat::mfc::app_loop_running();
  // The outer value is saved and restored at the end, so a nested Run leaves the caller's flag
  // unchanged.
  const bool was_running = running;
  running = true;
  // With no live main window nothing would ever post WM_QUIT, so one is queued to end the loop
  // once the pending messages are handled.
  if (m_pMainWnd == nullptr || m_pMainWnd->m_hWnd == nullptr) PostQuitMessage(0);
  LONG idle_count = 0;
  for (;;) {
    while (!PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle_count++)) break;
    }
    // GetMessageW returns 0 for WM_QUIT and leaves it in m_msgCur, which ExitInstance reads for
    // the exit code.
    if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) break;
    idle_count = 0;
    if (!PreTranslateMessage(&m_msgCur)) {
      TranslateMessage(&m_msgCur);
      DispatchMessageW(&m_msgCur);
    }
  }
  running = was_running;
  return ExitInstance();
}

int CWinThread::ExitInstance() {
  AfxDeleteTempMaps();
  // For example, PostQuitMessage(3) makes this return 3.
  return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

// ---------------------------------------------------------------------------
// Application

CWinApp::CWinApp(LPCWSTR app_name) {
  if (app_name) {
    app_name_ = app_name;
    m_pszAppName = app_name_;
  }
  // Only the first CWinApp constructed becomes the global one; AfxGetApp ignores any later ones.
  if (g_app == nullptr) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::InitApplicationPaths() {
  m_hInstance = GetModuleHandleW(nullptr);
  std::vector<WCHAR> path(4096);
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A result that fills the whole buffer may be cut short, so the path is then taken as empty
  // instead.
  const CString full(path.data(), static_cast<int>(n < path.size() ? n : 0));
  // Example: "/opt/app/tool.bin" gives slash 8, directory "/opt/app/", name "tool" and help path
  // "/opt/app/tool.chm". With no slash, slash is -1, the directory is empty and the name is the
  // whole path.
  const int slash = full.ReverseFind(u'/');
  const CString directory = full.Left(slash + 1);
  CString name = full.Mid(slash + 1);
  // The test dot > 0 leaves a name that starts with its only dot, such as ".rc", whole.
  if (const int dot = name.ReverseFind(u'.'); dot > 0) name = name.Left(dot);
  exe_name_ = name;
  m_pszExeName = exe_name_;
  help_path_ = directory + name + u".chm";
  m_pszHelpFilePath = help_path_;
  if (m_pszAppName == nullptr) {
    // The title comes from the string table, or else from the exe name. This happens only when the
    // constructor got no name.
    if (!app_name_.LoadString(AFX_IDS_APP_TITLE)) app_name_ = exe_name_;
    m_pszAppName = app_name_;
  }
}

void CWinApp::OnHelp() {
  // The paths are computed lazily if AfxWinMain has not yet done so.
  if (m_pszHelpFilePath == nullptr) InitApplicationPaths();
  const CString path(m_pszHelpFilePath);
  CString directory = path.Left(path.ReverseFind(u'/') + 1);
  // The help file opens with its own folder as the working directory, or with none when the path
  // has no slash.
  const HINSTANCE r = ShellExecuteW(AfxSafeHwnd(AfxGetMainWnd()), nullptr, path, nullptr,
                                    directory.IsEmpty() ? nullptr : static_cast<LPCWSTR>(directory), SW_SHOWNORMAL);
  last_help_result_ = reinterpret_cast<INT_PTR>(r);
}

// ---------------------------------------------------------------------------
// Globals

CWinApp* AFXAPI AfxGetApp() { return g_app; }
// The application object also serves as the thread, since CWinApp derives from CWinThread.
CWinThread* AFXAPI AfxGetThread() { return g_app; }
CWnd* AFXAPI AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

// Before InitApplicationPaths runs, or with no app at all, this is the process's module handle.
HINSTANCE AFXAPI AfxGetInstanceHandle() { return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleW(nullptr); }

HINSTANCE AFXAPI AfxGetResourceHandle() { return g_resources_set ? g_resources : AfxGetInstanceHandle(); }

void AFXAPI AfxSetResourceHandle(HINSTANCE instance) {
  g_resources = instance;
  g_resources_set = true;
}

int AFXAPI AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  CString caption;
  // With no app name the caption stays empty.
  if (g_app && g_app->m_pszAppName) caption = g_app->m_pszAppName;
  return ::MessageBoxW(AfxSafeHwnd(AfxGetMainWnd()), text, caption, type);
}

int AFXAPI AfxMessageBox(UINT string_id, UINT type, UINT help_id) {
  CString text;
  text.LoadString(string_id);
  return AfxMessageBox(text, type, help_id);
}

int AFXAPI AfxWinMain() {
  CWinApp* app = AfxGetApp();
  // This is reached when no CWinApp was constructed before AfxWinMain.
  if (app == nullptr) return AFX_EXIT_NO_APP;
  int code = 0;
  try {
    app->InitApplicationPaths();
    if (app->InitInstance()) {
      code = app->Run();
    } else {
      code = app->ExitInstance();
    }
  } catch (CException* e) {
    e->Delete();
    code = AFX_EXIT_EXCEPTION;
  }
  // This runs on the normal path and after a caught CException.
  AfxOleTerm();
  return code;
}
