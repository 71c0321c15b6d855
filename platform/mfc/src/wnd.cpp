/*
 * Wraps a Win32 window handle in a CWnd object and keeps the window map in step with it. Attach
 * and Detach add and remove the object as the handle's permanent owner. SubclassWindow attaches,
 * then routes the window through AfxWndProc and saves the procedure it had before. CreateEx
 * creates the window and then subclasses it, and the destructor destroys a window the object still
 * owns. FromHandle returns the owner or a map-owned temporary wrapper, and most other members
 * forward to the Win32 call on m_hWnd.
 */
#include "afxwin.h"
#include "handle_maps.h"

using plat::mfc::window_map;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(SpecialHandle{}, HWND_TOP);
const CWnd CWnd::wndBottom(SpecialHandle{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(SpecialHandle{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(SpecialHandle{}, HWND_NOTOPMOST);

// Only the permanent owner of its handle destroys the window; a temporary wrapper, or one whose
// handle another object owns, leaves the window alone.
CWnd::~CWnd() {
  if (m_hWnd != nullptr && window_map().permanent(m_hWnd) == this) {
    // Still attached: destroy the window, so no message can reach this
    // object after it is gone. WM_NCDESTROY detaches it on the way.
    if (IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // m_hWnd is still set when the handle was already dead or WM_NCDESTROY never reached
    // OnFinalDestroy. Clearing the map entry and the saved procedure by hand keeps them from
    // pointing at a freed object.
    if (m_hWnd != nullptr) {
      window_map().remove_permanent(m_hWnd, this);
      plat::mfc::forget_original_proc(m_hWnd);
    }
  }
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) thread->m_pMainWnd = nullptr;
  m_hWnd = nullptr;
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hwnd) { return hwnd ? window_map().permanent(hwnd) : nullptr; }

// Otherwise the map supplies a temporary, built by the lambda as a plain CWnd; the map holds the
// unique_ptr, so callers must not delete it.
CWnd* PASCAL CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (CWnd* permanent = window_map().permanent(hwnd)) return permanent;
  return window_map().temporary(hwnd, RUNTIME_CLASS(CWnd), [hwnd] {
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hwnd;
    return wnd;
  });
}

// Each static getter returns null when Win32 reports no window, else the owner or a temporary
// wrapper.
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* PASCAL CWnd::FindWindow(LPCWSTR class_name, LPCWSTR window_name) {
  return FromHandle(::FindWindowW(class_name, window_name));
}

BOOL CWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || m_hWnd != nullptr || !IsWindow(hwnd)) return FALSE;
  if (!window_map().add_permanent(hwnd, this)) return FALSE;  // another object owns it
  // The handle is stored only after the map accepted it, so a failed Attach leaves the object
  // empty.
  m_hWnd = hwnd;
  return TRUE;
}

// Only unregisters; the procedure stays, so AfxWndProc then finds no object and forwards to the
// saved original procedure.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr) window_map().remove_permanent(hwnd, this);
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  const auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  // Storing AfxWndProc as its own super would make DefWindowProc call back into it and recurse, so
  // the framework procedure is never replaced by itself.
  if (old != AfxGetAfxWndProc()) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxGetAfxWndProc()));
    // The old procedure is saved twice: in the object for DefWindowProc, and per handle so
    // AfxWndProc can still forward to it after a Detach.
    m_pfnSuper = old;
    plat::mfc::set_original_proc(hwnd, old);
  } else {
    // Already the framework's procedure (a framework class, or an object
    // detached earlier): keep the procedure it had before.
    m_pfnSuper = plat::mfc::original_proc(hwnd);
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
  return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

// When m_pfnSuper is null the procedure is left in place and only the map entry goes.
HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  if (m_pfnSuper != nullptr) {
    SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    plat::mfc::forget_original_proc(m_hWnd);
  }
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, LPVOID param) {
  if (m_hWnd != nullptr) return FALSE;
  HWND hwnd = CreateWindowExW(ex_style, class_name, window_name, style, x, y, width, height, parent, menu_or_id,
                              AfxGetInstanceHandle(), param);
  if (hwnd == nullptr) return FALSE;
  // Subclassing happens only after CreateWindowExW returns, so creation messages such as WM_CREATE
  // do not reach this object's map. A handle that cannot be attached is destroyed rather than left
  // without an owner.
  if (!SubclassWindow(hwnd)) {
    ::DestroyWindow(hwnd);
    return FALSE;
  }
  return TRUE;
}

// Always adds WS_CHILD and passes id in the menu slot; rect {10, 20, 110, 70} gives x 10, y 20,
// width 100, height 50.
BOOL CWnd::Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
  return CreateEx(0, class_name, window_name, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxSafeHwnd(parent),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

// An object without a handle returns FALSE; otherwise the resulting WM_NCDESTROY clears m_hWnd
// through OnFinalDestroy.
BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendMessageW(m_hWnd, message, wparam, lparam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::PostMessageW(m_hWnd, message, wparam, lparam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wparam, lparam);
}

// Relations
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
// Gives the raw handle without creating a temporary wrapper.
void CWnd::GetDlgItem(int id, HWND* hwnd) const {
  if (hwnd) *hwnd = ::GetDlgItem(m_hWnd, id);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
// A null argument gives FALSE; ::IsChild also accepts deeper descendants, not only direct
// children.
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }

// Geometry
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insert_after ? insert_after->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
// RECT holds left, top, right, bottom in that order, so each corner is passed as a POINT.
void CWnd::ScreenToClient(LPRECT rect) const {
  if (!rect) return;
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const {
  if (!rect) return;
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
// Centres on a child's parent client area, on a visible owner's window rect, or else on the
// primary screen. A 400x300 window on a 1920x1080 screen lands at x = (1920 - 400) / 2 = 760 and y
// = (1080 - 300) / 2 = 390.
void CWnd::CenterWindow(CWnd* alternate_owner) {
  RECT me{};
  ::GetWindowRect(m_hWnd, &me);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND owner = alternate_owner ? alternate_owner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child uses its parent's client coordinates, which is what SetWindowPos expects for a child.
  if (GetStyle() & WS_CHILD) {
    ::GetClientRect(::GetParent(m_hWnd), &area);
  } else if (owner && ::IsWindowVisible(owner)) {
    ::GetWindowRect(owner, &area);
  }
  const int w = me.right - me.left, h = me.bottom - me.top;
  ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// State
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
// Returns FALSE and changes nothing when the bits already match; removing WS_CAPTION (0x00C00000)
// from 0x10C00000 gives 0x10000000.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  const DWORD wanted = (style & ~remove) | add;
  if (wanted == style) return FALSE;
  SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(wanted));
  // Non-zero flags such as SWP_FRAMECHANGED make the window apply the new style without moving,
  // sizing, reordering or activating it.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetExStyle();
  const DWORD wanted = (style & ~remove) | add;
  if (wanted == style) return FALSE;
  SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(wanted));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Text
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int max_count) const { return ::GetWindowTextW(m_hWnd, buffer, max_count); }
void CWnd::GetWindowText(CString& text) const {
  // A zero or failed length gives an empty string; otherwise one extra slot holds the terminator.
  const int length = ::GetWindowTextLengthW(m_hWnd);
  if (length <= 0) {
    text.Empty();
    return;
  }
  ::GetWindowTextW(m_hWnd, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
// A missing item yields an empty string and 0; a found one is read through FromHandle, which may
// create a temporary.
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  text.Empty();
  if (!item) return 0;
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first_id, int last_id, int check_id) {
  ::CheckRadioButton(m_hWnd, first_id, last_id, check_id);
}

// Font and icon
void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(
      ::SendMessageW(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

// Painting
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  HDC hdc = dc->m_hDC;
  const int released = ::ReleaseDC(m_hWnd, hdc);
  // The wrapper would otherwise outlive its handle until idle time.
  if (released) plat::mfc::dc_map().remove_temporaries_of(hdc);
  return released;
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }

// With a non-null proc, the timer calls proc instead of posting WM_TIMER to this window; the
// result is the timer id, or 0 on failure.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse_ms, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// A null caption becomes the application name; title lives outside the if, so the pointer taken
// from it stays valid through MessageBoxW.
int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  CString title;
  if (caption == nullptr) {
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) title = app->m_pszAppName;
    caption = title;
  }
  return ::MessageBoxW(m_hWnd, text, caption, type);
}

// Only CUserException is turned into FALSE; other exceptions pass on to the caller.
BOOL CWnd::UpdateData(BOOL save_and_validate) {
  if (m_hWnd == nullptr) return FALSE;
  CDataExchange dx(this, save_and_validate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // The exchange told the user already; the data stays as it was.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Disabling only deactivates the tooltip control and keeps it for a later enable.
BOOL CWnd::EnableToolTips(BOOL enable) {
  if (m_hWnd == nullptr) return FALSE;
  if (!enable) {
    if (tooltip_ && IsWindow(tooltip_)) ::SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
    return TRUE;
  }
  if (tooltip_ == nullptr || !IsWindow(tooltip_)) {
    // The tooltip is owned by this window and destroyed with it; the IsWindow test above then
    // creates a new one.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
    if (tooltip_ == nullptr) return FALSE;
  }
  ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
  // One tool per child (adding a known one again replaces it): the control
  // asks this window for the text on demand.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId the child's handle, and TTF_SUBCLASS lets the control watch the
    // child's mouse messages itself. Only direct children get tools, and children created later
    // get one only when this runs again.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(child);
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  return TRUE;
}
