// Window classes, creation and destruction, relations and window longs.
#include <algorithm>
#include <cstring>

#include "errhandlingapi.h"
#include "plat/user/nc_metrics.h"
#include "wm.h"

using namespace plat::user;

namespace {

// Last-error codes set by the class and window functions below.
constexpr LONG kErrorClassAlreadyExists = 1410;
constexpr LONG kErrorCannotFindWndClass = 1407;
constexpr LONG kErrorTlwWithWsChild = 1406;
constexpr LONG kErrorInvalidIndex = 1413;
constexpr LONG kErrorClassHasWindows = 1412;
constexpr LONG kErrorClassDoesNotExist = 1411;

// Rejects an empty name or a null procedure with ERROR_INVALID_PARAMETER and an already registered
// name (compared case-insensitively) with kErrorClassAlreadyExists; otherwise returns the new
// atom.
ATOM register_class(const WindowClass& cls) {
  if (cls.name.empty() || !cls.proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (wm().find_class(cls.name.c_str())) {
    SetLastError(kErrorClassAlreadyExists);
    return 0;
  }
  return wm().add_class(cls);
}

std::u16string class_name_of(LPCWSTR name) {
  // Null and atom names become an empty string, which register_class then rejects.
  if (!name || IS_INTRESOURCE(name)) return {};
  return std::u16string(name);
}

// Only the parent's child list changes; w->parent keeps its old value.
void unlink(Window& w) {
  if (w.parent) {
    if (Window* p = wm().find_quiet(w.parent)) {
      p->children.erase(std::remove(p->children.begin(), p->children.end(), w.handle), p->children.end());
    }
  }
}

// True when candidate is root or lies below it. The walk stops at the first window without a
// parent, so owner links are never followed.
bool in_subtree(HWND candidate, HWND root) {
  for (HWND h = candidate; h; h = GetParent(h)) {
    if (h == root) return true;
    Window* w = wm().find_quiet(h);
    if (!w || !w->parent) break;
  }
  return false;
}

// WM_DESTROY goes to the window before its children, WM_NCDESTROY after them.
void destroy_tree(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  if (!w) return;
  // With destroying set, a DestroyWindow call made from a handler returns TRUE at once instead of
  // starting a second teardown.
  w->destroying = true;
  send(hwnd, WM_DESTROY, 0, 0);
  // The handle is looked up again after each message, and the teardown stops if it no longer
  // resolves.
  w = wm().find_quiet(hwnd);
  if (!w) return;
  // The list is copied because each child's destroy_tree unlinks that child from this very vector.
  const auto children = w->children;
  for (HWND c : children) destroy_tree(c);
  // Timers go before WM_NCDESTROY, so no timer can target the handle once teardown ends.
  auto& timers = wm().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
  send(hwnd, WM_NCDESTROY, 0, 0);
  w = wm().find_quiet(hwnd);
  if (!w) return;
  // Only top-levels own DCs and a backend window.
  if (w->top) {
    destroy_dcs(*w);
    if (w->top->backend_id) wm().backend().destroy(w->top->backend_id);
  }
  tooltip_forget(hwnd);
  unlink(*w);
  // Queued messages for the handle are dropped, so none is delivered after it is removed.
  auto& posted = wm().posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
               posted.end());
  // Only exact matches are cleared here; DestroyWindow clears focus and capture held anywhere in
  // the subtree. remove comes last because it frees the Window.
  if (wm().focus == hwnd) wm().focus = nullptr;
  if (wm().capture == hwnd) wm().capture = nullptr;
  if (wm().last_mouse == hwnd) wm().last_mouse = nullptr;
  if (wm().active == hwnd) wm().active = nullptr;
  wm().remove(hwnd);
}

}  // namespace

namespace plat::user {

// An unknown or foreign handle sets ERROR_INVALID_WINDOW_HANDLE and returns 0, as does a window
// with no procedure.
LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wparam, lparam);
}

// Follows parent links up to the top-level; if a parent handle no longer resolves, the last window
// found is returned. An unknown handle gives null.
HWND root_of(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  while (w && w->parent) {
    Window* p = wm().find_quiet(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

// Also false when a parent handle in the chain no longer resolves.
bool visible_chain(const Window& w) {
  const Window* cur = &w;
  while (cur) {
    if (!(cur->style & WS_VISIBLE)) return false;
    if (!cur->parent) return true;
    cur = wm().find_quiet(cur->parent);
  }
  return false;
}

bool enabled(const Window& w) { return !(w.style & WS_DISABLED); }

}  // namespace plat::user

// cbSize must equal sizeof(WNDCLASSEXW) exactly; negative extra-byte counts are clamped to 0, and
// the menu name is not stored.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowClass c;
  c.name = class_name_of(wc->lpszClassName);
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.cls_extra = std::max(0, wc->cbClsExtra);
  c.wnd_extra = std::max(0, wc->cbWndExtra);
  c.instance = wc->hInstance;
  c.icon = wc->hIcon;
  c.icon_small = wc->hIconSm;
  c.cursor = wc->hCursor;
  c.background = wc->hbrBackground;
  return register_class(c);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The initialiser follows WNDCLASSEXW's field order; the widened class has no small icon.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

// The instance argument is ignored; the class is found by name or atom.
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  auto cls = wm().find_class(class_name);
  if (!cls) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  if (cls.use_count() > 2) {  // the table's and ours: any more belong to windows
    SetLastError(kErrorClassHasWindows);
    return FALSE;
  }
  return wm().remove_class(class_name) ? TRUE : FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, LPWNDCLASSEXW wc) {
  auto cls = wm().find_class(class_name);
  if (!cls || !wc) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  // lpszClassName points at the class table's own string, not at a copy. The atom returned is
  // never 0, because add_class replaces a 0 atom.
  wc->cbSize = sizeof(WNDCLASSEXW);
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->cls_extra;
  wc->cbWndExtra = cls->wnd_extra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = cls->name.c_str();
  wc->hIconSm = cls->icon_small;
  return cls->atom;
}

// Also serves foreign windows. The name is cut to max_count - 1 characters and always terminated:
// "Button" with max_count 4 copies 3 characters and returns 3.
int GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count) {
  Window* w = wm().find_any(hwnd);
  if (!w || !buffer || max_count <= 0) return 0;
  const auto n = std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(max_count - 1));
  std::memcpy(buffer, w->cls->name.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Steps run in a fixed order: class lookup, parent check, default geometry, building the Window,
// table insertion, then WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and finally ShowWindow when
// WS_VISIBLE was asked for.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto cls = wm().find_class(class_name);
  if (!cls) {
    SetLastError(kErrorCannotFindWndClass);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  Window* parent_window = nullptr;
  if (parent) {
    parent_window = wm().find(parent);
    if (!parent_window) return nullptr;
  } else if (child) {
    SetLastError(kErrorTlwWithWsChild);
    return nullptr;
  }
  // CW_USEDEFAULT in x also resets y to 0; in width it sets 300 by 200 whatever height was.
  // Negative sizes are clamped to 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = 300, height = 200;
  width = std::max(0, width);
  height = std::max(0, height);

  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style & ~WS_VISIBLE;  // shown once created
  w->ex_style = ex_style;
  w->instance = instance;
  // The window's extra bytes start zeroed, sized by the class's wnd_extra.
  w->extra.assign(static_cast<std::size_t>(cls->wnd_extra), std::byte{0});
  w->rect = RECT{x, y, x + width, y + height};
  // A child records its parent and takes hMenu as its control id. Otherwise the parent argument
  // becomes the owner, lifted to its root top-level, and the window gets its own TopLevel surface.
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent ? root_of(parent) : nullptr;
    w->top = std::make_unique<TopLevel>();
  }
  HWND hwnd = wm().add(std::move(w));
  // The Window was moved into the table, so it is fetched again by handle.
  Window* self = wm().find_quiet(hwnd);
  if (child) parent_window->children.push_back(hwnd);  // new children go to the bottom
  if (self->top) resize_surface(*self);

  // The structure carries the defaulted and clamped geometry but the caller's original style,
  // WS_VISIBLE included.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), window_name,
                   class_name, ex_style};
  // A WM_NCCREATE result of 0, or a WM_CREATE result of -1, destroys the window and makes creation
  // return null.
  if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may have destroyed the window already; each later step checks the handle again.
  if (!wm().find_quiet(hwnd)) return nullptr;
  if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  self = wm().find_quiet(hwnd);
  if (!self) return nullptr;
  const RECT client = client_rect(*self);
  // WM_SIZE packs the client width and height into the low and high words; WM_MOVE packs the x and
  // y in use.
  send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if ((style & WS_VISIBLE) && wm().find_quiet(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return wm().find_quiet(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  // A window already being torn down reports success without repeating the work.
  if (w->destroying) return TRUE;
  // Owned top-levels go first.
  for (HWND h : wm().toplevels()) {
    Window* o = wm().find_quiet(h);
    if (o && o->owner == hwnd) DestroyWindow(h);
  }
  // Destroying owned windows can run arbitrary handlers, so the handle is checked again.
  w = wm().find_quiet(hwnd);
  if (!w) return TRUE;
  // Activation state and owner are read before destroy_tree frees the window. Afterwards the owner
  // is activated only if it still exists and is visible.
  const bool was_active = wm().active == hwnd;
  const HWND owner = w->owner;
  if (w->style & WS_VISIBLE) ShowWindow(hwnd, SW_HIDE);
  // Focus or capture anywhere in the subtree is dropped before teardown.
  if (wm().focus && in_subtree(wm().focus, hwnd)) wm().focus = nullptr;
  if (wm().capture && in_subtree(wm().capture, hwnd)) wm().capture = nullptr;
  destroy_tree(hwnd);
  if (was_active && owner && IsWindow(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  return TRUE;
}

// Own windows stay valid until destroyed. A foreign one is valid only while the backend lists its
// native id, and each check refreshes its cached title.
BOOL IsWindow(HWND hwnd) {
  Window* w = wm().find_any(hwnd);
  if (!w) return FALSE;
  if (!w->foreign) return TRUE;
  // A foreign window lives as long as the display lists it.
  for (const auto& f : wm().backend().toplevels()) {
    if (f.native == w->native) {
      w->text = f.title;
      return TRUE;
    }
  }
  return FALSE;
}

// Follows parent links only, not owners; a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = wm().find_quiet(w->parent);
  }
  return FALSE;
}

// Children report their parent, pop-ups their owner, and other top-levels null.
HWND GetParent(HWND hwnd) {
  Window* w = wm().find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Only a window that already has a parent can move, and only under an existing window; a null new
// parent fails with ERROR_INVALID_PARAMETER. The child goes to the front of the new parent's list,
// the top of the z-order, whereas creation appends. Both parents are repainted.
HWND SetParent(HWND child, HWND new_parent) {
  Window* w = wm().find(child);
  Window* p = new_parent ? wm().find(new_parent) : nullptr;
  if (!w || (new_parent && !p) || !w->parent || !p) {
    if (w && (!w->parent || !p)) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND old = w->parent;
  unlink(*w);
  w->parent = new_parent;
  p->children.insert(p->children.begin(), child);
  InvalidateRect(new_parent, nullptr, TRUE);
  if (IsWindow(old)) InvalidateRect(old, nullptr, TRUE);
  return old;
}

// GW_OWNER gives null for children. Siblings are the parent's child list for children, or the
// reversed creation order for top-levels. NEXT and PREV give null at either end or when the window
// is not in the list, and GW_ENABLEDPOPUP is always null.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = wm().find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  std::vector<HWND> siblings;
  if (w->parent) {
    if (Window* p = wm().find_quiet(w->parent)) siblings = p->children;
  } else {
    siblings = wm().toplevels();
    std::reverse(siblings.begin(), siblings.end());  // newest on top
  }
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
    case GW_ENABLEDPOPUP: return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = wm().find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;  // top-levels: the desktop, which has no handle here
    case GA_ROOT: return root_of(hwnd);
    // Repeatedly moves to the root of the current root's owner and stops at a root that has no
    // owner.
    case GA_ROOTOWNER: {
      HWND h = root_of(hwnd);
      for (Window* r = wm().find_quiet(h); r && r->owner; r = wm().find_quiet(h)) h = root_of(r->owner);
      return h;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// A null handle gives the newest own top-level, the last in creation order; otherwise the window's
// first child.
HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto tops = wm().toplevels();
    return tops.empty() ? nullptr : tops.back();
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() { return nullptr; }

// Named indices are handled first. Any other index is a byte offset into the extra bytes and must
// fit a whole LONG_PTR: with 16 extra bytes and an 8-byte LONG_PTR, index 8 works and index 9
// fails. Styles are sign-extended through LONG.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    default: break;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  // The old value is read first through the getter, which also checks a byte offset.
  const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      // Only top-levels take a new owner; for a child the value is ignored.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID: w->id = value; return old;
    case GWL_STYLE: {
      // Visibility changes through ShowWindow only.
      const DWORD keep = w->style & WS_VISIBLE;
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | keep;
      return old;
    }
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); return old;
    case GWLP_USERDATA: w->user_data = value; return old;
    default: break;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

// The 32-bit forms truncate the pointer-sized value.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wparam, lparam);
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
  Window* w = wm().find_any(hwnd);
  if (!w) return 0;
  // Own windows report process 1, foreign ones 0; the thread id returned is always 1.
  if (process_id) *process_id = w->foreign ? 0 : 1;
  return 1;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!wm().find(hwnd)) return FALSE;
  // The text changes only through the window procedure's WM_SETTEXT, whose result decides success.
  return send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count) {
  Window* w = wm().find_any(hwnd);
  if (!w || !buffer || max_count <= 0) return 0;
  // A foreign window's text comes from the title cached by make_foreign or IsWindow, cut and
  // terminated like the class name.
  if (w->foreign) {
    const auto n = std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(max_count - 1));
    std::memcpy(buffer, w->text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  // The buffer is terminated in advance, so a procedure that writes nothing still leaves an empty
  // string.
  buffer[0] = 0;
  return static_cast<int>(send(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  Window* w = wm().find_any(hwnd);
  if (!w) return 0;
  // Foreign windows report the cached title's length; own ones ask the procedure.
  if (w->foreign) return static_cast<int>(w->text.size());
  return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
