// Keyboard focus, activation, enabling and showing.
#include "errhandlingapi.h"
#include "wm.h"

using namespace plat::user;

namespace {

// Null is never within anything, and a root counts as within itself.
bool within(HWND hwnd, HWND root) { return hwnd && (hwnd == root || IsChild(root, hwnd)); }

void drop_focus_within(HWND root) {
  const HWND f = wm().focus;
  if (!within(f, root)) return;
  // The focus is cleared before WM_KILLFOCUS is sent, so the handler already sees no focus.
  wm().focus = nullptr;
  send(f, WM_KILLFOCUS, 0, 0);
}

// Windows with WS_EX_NOACTIVATE, tooltips, and the listed show commands do not activate.
bool activates(int cmd, const Window& w) {
  if (w.ex_style & WS_EX_NOACTIVATE) return false;
  if (is_class(w, TOOLTIPS_CLASSW)) return false;
  return cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE &&
         cmd != SW_HIDE;
}

}  // namespace

HWND SetFocus(HWND hwnd) {
  const HWND old = wm().focus;
  if (hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) return nullptr;
    Window* root = wm().find_quiet(root_of(hwnd));
    // Both the target and its root must be enabled; failure returns null without touching the
    // focus.
    if (!enabled(*w) || !root || !enabled(*root)) return nullptr;
    if (hwnd == old) return old;
    if (wm().active != root->handle) {
      SetActiveWindow(root->handle);
      // Activating the root may already have focused hwnd, for example from a WM_ACTIVATE handler,
      // so nothing more is done in that case.
      if (wm().focus == hwnd) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  // The focus is read again because SetActiveWindow may have changed it.
  const HWND current = wm().focus;
  if (current && current != hwnd && wm().find_quiet(current)) {
    send(current, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  if (hwnd && !wm().find_quiet(hwnd)) return old;
  wm().focus = hwnd;
  // WM_SETFOCUS receives the window that lost the focus.
  if (hwnd) send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(current), 0);
  return old;
}

HWND GetFocus() { return wm().focus; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = wm().active;
  HWND root = nullptr;
  if (hwnd) {
    if (!wm().find(hwnd)) return nullptr;
    root = root_of(hwnd);
  }
  // Activation works on roots, so activating a child of the active root changes nothing.
  if (root == old) return old;
  if (old && wm().find_quiet(old)) {
    send(old, WM_NCACTIVATE, FALSE, 0);
    send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(root));
    // A deactivated window loses any focus held inside it.
    drop_focus_within(old);
  }
  wm().active = root;
  if (root) {
    send(root, WM_NCACTIVATE, TRUE, 0);
    send(root, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  // The previous window is returned only if it still exists after the messages.
  return (old && wm().find_quiet(old)) ? old : nullptr;
}

HWND GetActiveWindow() { return wm().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = wm().find_any(hwnd);
  if (!w) return FALSE;
  // Windows of other processes are activated through the backend alone.
  if (w->foreign) return wm().backend().activate(w->native) ? TRUE : FALSE;
  Window* root = wm().find_quiet(root_of(hwnd));
  if (!root) return FALSE;
  if (root->top && root->top->backend_id) {
    wm().backend().activate(wm().backend().native_id(root->top->backend_id));
  }
  SetActiveWindow(root->handle);
  if (!within(wm().focus, root->handle)) SetFocus(root->handle);
  return TRUE;
}

HWND GetForegroundWindow() { return wm().active; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  const bool was_disabled = (w->style & WS_DISABLED) != 0;
  // A call that changes nothing returns the current disabled state without sending WM_ENABLE.
  if (was_disabled == !enable) return was_disabled ? TRUE : FALSE;
  if (!enable) {
    w->style |= WS_DISABLED;
    // Disabling also drops any focus and capture inside the window.
    drop_focus_within(hwnd);
    if (within(wm().capture, hwnd)) ReleaseCapture();
  } else {
    w->style &= ~WS_DISABLED;
  }
  send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // The window is looked up again because the WM_ENABLE handler may have destroyed it.
  if (Window* again = wm().find_quiet(hwnd)) invalidate(*again, nullptr, true);
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = wm().find_any(hwnd);
  if (!w) return FALSE;
  return enabled(*w) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  const bool was_visible = (w->style & WS_VISIBLE) != 0;
  const bool show = cmd != SW_HIDE;
  if (show == was_visible) {
    // An already visible top-level can still be activated by a repeated show command.
    if (show && !w->parent && activates(cmd, *w) && wm().active != hwnd) SetActiveWindow(hwnd);
    return was_visible ? TRUE : FALSE;
  }
  send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The window is looked up again after WM_SHOWWINDOW in case the handler destroyed it.
  w = wm().find_quiet(hwnd);
  if (!w) return was_visible ? TRUE : FALSE;
  if (show) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
    drop_focus_within(hwnd);
  }
  if (w->top) {
    if (show) {
      ensure_backend_window(*w);
      invalidate(*w, nullptr, true);
      wm().backend().show(w->top->backend_id, true);
      if (activates(cmd, *w)) {
        wm().backend().activate(wm().backend().native_id(w->top->backend_id));
        SetActiveWindow(hwnd);
      }
    } else {
      if (w->top->backend_id) wm().backend().show(w->top->backend_id, false);
      if (wm().active == hwnd) {
        Window* owner = wm().find_quiet(w->owner);
        // Hiding the active top-level hands activation to its owner if that owner is visible, and
        // otherwise to no window.
        SetActiveWindow((owner && (owner->style & WS_VISIBLE)) ? owner->handle : nullptr);
      }
    }
  } else if (show) {
    invalidate(*w, nullptr, true);
  } else if (Window* p = wm().find_quiet(w->parent)) {
    // A hidden child is erased by repainting its parent over the child's rectangle.
    invalidate(*p, &w->rect, true);
  }
  return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = wm().find_any(hwnd);
  if (!w) return FALSE;
  // Windows of other processes are always reported as visible.
  if (w->foreign) return TRUE;
  return visible_chain(*w) ? TRUE : FALSE;
}
