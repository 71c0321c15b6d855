// How a message reaches a C++ window: AfxWndProc finds the object, WindowProc
// offers the message to the message map (OnWndMsg), and what the map leaves
// goes to the window's original procedure.
#include "afxwin.h"
#include "handle_maps.h"

namespace {

WORD low(LPARAM v) { return LOWORD(static_cast<DWORD_PTR>(v)); }
WORD high(LPARAM v) { return HIWORD(static_cast<DWORD_PTR>(v)); }

// A DC handed to a handler for one message: wrapped on the stack, so nothing
// is left behind for a handle that is gone after the message.
class BorrowedDC {
 public:
  explicit BorrowedDC(HDC hdc) { dc_.m_hDC = hdc; }
  ~BorrowedDC() { dc_.m_hDC = nullptr; }
  CDC* get() { return &dc_; }

 private:
  CDC dc_;
};

template <class F>
const F* handler(const AFX_MSGMAP_ENTRY& e) {
  return std::get_if<F>(&e.pfn);
}

}  // namespace

// Every window offers help and owner drawing its default way, so these
// defaults are reached even when a derived map names neither.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_HELPINFO()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

WNDPROC AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr) {
    // No object (detached): the window keeps the behaviour it had before.
    WNDPROC original = plat::mfc::original_proc(hwnd);
    if (message == WM_NCDESTROY) plat::mfc::forget_original_proc(hwnd);
    return original ? CallWindowProcW(original, hwnd, message, wparam, lparam)
                    : DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return AfxCallWndProc(wnd, hwnd, message, wparam, lparam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  {
    const plat::mfc::CurrentMessageScope current(MSG{hwnd, message, wparam, lparam, 0, POINT{0, 0}});
    const plat::mfc::DepthScope depth(plat::mfc::dispatch_depth());
    result = wnd->WindowProc(message, wparam, lparam);
  }
  const bool outermost = plat::mfc::dispatch_depth() == 0;
  if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd) wnd->OnFinalDestroy();
  // Code suspended in a loop (DoModal, Run) gave up its temporaries to the
  // loop's end anyway; dead ones can go now.
  if (outermost && (plat::mfc::modal_depth() > 0 || plat::mfc::app_loop_running())) {
    plat::mfc::delete_dead_temporaries();
  }
  return result;
}

void CWnd::OnFinalDestroy() {
  HWND hwnd = m_hWnd;
  plat::mfc::window_map().remove_permanent(hwnd, this);
  plat::mfc::forget_original_proc(hwnd);
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  tooltip_ = nullptr;  // owned by the window, destroyed with it
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    // The application's own loop ends with its main window. A dialog run by
    // DoModal as the main window leaves no quit message behind for later
    // modal loops (a message box after it) to trip over.
    if (plat::mfc::app_loop_running()) PostQuitMessage(0);
  }
  PostNcDestroy();  // may delete this
}

void CWnd::PostNcDestroy() {}

const MSG* PASCAL CWnd::GetCurrentMessage() { return &plat::mfc::current_message(); }

LRESULT CWnd::Default() {
  const MSG& m = plat::mfc::current_message();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (m_pfnSuper != nullptr) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wparam, lparam);
  return ::DefWindowProcW(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wparam, lparam, &result)) result = DefWindowProc(message, wparam, lparam);
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  // Menus and accelerators (no control) are plain commands.
  const int code = lparam != 0 ? HIWORD(wparam) : CN_COMMAND;
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lparam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lparam);
  if (hdr == nullptr) return FALSE;
  // The id is the sending window's control id (the framework's rule), so a
  // tooltip control, which is no child, notifies with id 0.
  const UINT id = hdr->hwndFrom ? static_cast<UINT>(::GetDlgCtrlID(hdr->hwndFrom)) : static_cast<UINT>(hdr->idFrom);
  AFX_NOTIFY notify{result, hdr};
  return OnCmdMsg(id, static_cast<int>(MAKELONG(static_cast<WORD>(hdr->code & 0xFFFF), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result_out) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wparam, lparam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    if (!OnNotify(wparam, lparam, &result)) return FALSE;
  } else {
    const UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(key);
    if (e == nullptr) {
      if (message != WM_DRAWITEM) return FALSE;
      // Owner-drawn controls draw themselves (DrawItem) even when the parent
      // maps nothing for WM_DRAWITEM.
      OnDrawItem(static_cast<int>(wparam), reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
      result = TRUE;
    } else {
      bool called = true;
      switch (e->nSig) {
        case AfxSig_v_v:
          if (auto* f = handler<void (CWnd::*)()>(*e)) (this->**f)();
          else called = false;
          break;
        case AfxSig_v_u_p:
          if (auto* f = handler<void (CWnd::*)(UINT, CPoint)>(*e)) (this->**f)(static_cast<UINT>(wparam), CPoint(lparam));
          else called = false;
          break;
        case AfxSig_b_D:
          if (auto* f = handler<BOOL (CWnd::*)(CDC*)>(*e)) {
            BorrowedDC dc(reinterpret_cast<HDC>(wparam));
            result = (this->**f)(dc.get());
          } else {
            called = false;
          }
          break;
        case AfxSig_v_u_u_u:
          if (auto* f = handler<void (CWnd::*)(UINT, UINT, UINT)>(*e)) {
            (this->**f)(static_cast<UINT>(wparam), low(lparam), high(lparam));
          } else {
            called = false;
          }
          break;
        case AfxSig_v_W:
          if (auto* f = handler<void (CWnd::*)(CWnd*)>(*e)) (this->**f)(CWnd::FromHandle(reinterpret_cast<HWND>(wparam)));
          else called = false;
          break;
        case AfxSig_v_u_l:
          if (auto* f = handler<void (CWnd::*)(UINT, LPARAM)>(*e)) (this->**f)(static_cast<UINT>(wparam), lparam);
          else called = false;
          break;
        case AfxSig_b_HELPINFO:
          if (auto* f = handler<BOOL (CWnd::*)(HELPINFO*)>(*e)) result = (this->**f)(reinterpret_cast<HELPINFO*>(lparam));
          else called = false;
          break;
        case AfxSig_v_up:
          if (auto* f = handler<void (CWnd::*)(UINT_PTR)>(*e)) (this->**f)(wparam);
          else called = false;
          break;
        case AfxSig_l_w_l:
          if (auto* f = handler<LRESULT (CWnd::*)(WPARAM, LPARAM)>(*e)) result = (this->**f)(wparam, lparam);
          else called = false;
          break;
        case AfxSig_i_CREATE:
          if (auto* f = handler<int (CWnd::*)(LPCREATESTRUCT)>(*e)) {
            result = (this->**f)(reinterpret_cast<LPCREATESTRUCT>(lparam));
          } else {
            called = false;
          }
          break;
        case AfxSig_v_u_i_i:
          if (auto* f = handler<void (CWnd::*)(UINT, int, int)>(*e)) {
            (this->**f)(static_cast<UINT>(wparam), static_cast<SHORT>(low(lparam)), static_cast<SHORT>(high(lparam)));
          } else {
            called = false;
          }
          break;
        case AfxSig_u_v:
          if (auto* f = handler<UINT (CWnd::*)()>(*e)) result = (this->**f)();
          else called = false;
          break;
        case AfxSig_v_i_DRAW:
          if (auto* f = handler<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(*e)) {
            (this->**f)(static_cast<int>(wparam), reinterpret_cast<LPDRAWITEMSTRUCT>(lparam));
            result = TRUE;
          } else {
            called = false;
          }
          break;
        case AfxSig_h_D_W_u:
          if (auto* f = handler<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(*e)) {
            BorrowedDC dc(reinterpret_cast<HDC>(wparam));
            result = reinterpret_cast<LRESULT>((this->**f)(dc.get(), CWnd::FromHandle(reinterpret_cast<HWND>(lparam)),
                                                           message - WM_CTLCOLORMSGBOX));
          } else {
            called = false;
          }
          break;
        case AfxSig_v_b_u:
          if (auto* f = handler<void (CWnd::*)(BOOL, UINT)>(*e)) (this->**f)(static_cast<BOOL>(wparam), static_cast<UINT>(lparam));
          else called = false;
          break;
        case AfxSig_v_b:
          if (auto* f = handler<void (CWnd::*)(BOOL)>(*e)) (this->**f)(static_cast<BOOL>(wparam));
          else called = false;
          break;
        default: called = false; break;
      }
      if (!called) return FALSE;
    }
  }
  if (result_out) *result_out = result;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Default handlers

void CWnd::OnPaint() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  if (dis != nullptr) {
    if (CWnd* control = FromHandlePermanent(dis->hwndItem)) {
      const MSG& m = plat::mfc::current_message();
      LRESULT ignored = 0;
      if (control->OnChildNotify(m.message, m.wParam, m.lParam, &ignored)) return;
    }
  }
  Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
  if (!(GetStyle() & WS_CHILD)) {
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) {
      main->SendMessage(WM_COMMAND, ID_HELP, 0);
      return TRUE;
    }
  }
  return static_cast<BOOL>(Default());
}

void CWnd::OnHelp() {
  // The window with the focus and then its parents may answer with their
  // own context help.
  for (HWND h = ::GetFocus(); h != nullptr; h = ::GetParent(h)) {
    if (::SendMessageW(h, WM_COMMANDHELP, 0, 0)) return;
    if (h == m_hWnd) break;
  }
  if (m_hWnd && !::IsChild(m_hWnd, ::GetFocus()) && ::GetFocus() != m_hWnd) {
    if (::SendMessageW(m_hWnd, WM_COMMANDHELP, 0, 0)) return;
  }
  if (CWinApp* app = AfxGetApp()) app->OnHelp();
}
