// The message queue: posted messages (input included), WM_QUIT, WM_PAINT made
// when nothing else is waiting, then timers. Input comes from the display
// backend and is turned into window messages here.
#include <algorithm>
#include <thread>

#include "errhandlingapi.h"
#include "wm.h"

namespace plat::user {
namespace {

using Clock = std::chrono::steady_clock;

bool matches(const MSG& m, HWND filter, UINT min, UINT max) {
  // A window filter also accepts messages for its descendants.
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  // A range of 0,0 means every message.
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

void post(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Each posted message is stamped with the current tick count and the last known cursor position.
  wm().posted.push_back(MSG{hwnd, msg, w, l, tick_count(), wm().cursor});
}

WPARAM mouse_keys(unsigned modifiers) {
  WPARAM keys = 0;
  // Button state comes from key_down, while Shift and Ctrl come from the event's modifiers.
  if (wm().key_down[VK_LBUTTON]) keys |= MK_LBUTTON;
  if (wm().key_down[VK_RBUTTON]) keys |= MK_RBUTTON;
  if (wm().key_down[VK_MBUTTON]) keys |= MK_MBUTTON;
  if (modifiers & display::kShift) keys |= MK_SHIFT;
  if (modifiers & display::kControl) keys |= MK_CONTROL;
  return keys;
}

// Each coordinate is truncated to 16 bits.
LPARAM point_param(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// An enabled window to give a disabled top-level's input to: its enabled
// owned pop-up (a modal dialog), if any.
HWND enabled_popup(HWND top) {
  // Follows owned, enabled, visible windows down the chain. With main → dialog → message box, main
  // yields the message box, the deepest one.
  for (HWND h : wm().toplevels()) {
    Window* w = wm().find_quiet(h);
    if (w && w->owner == top && enabled(*w) && (w->style & WS_VISIBLE)) return enabled_popup(h);
  }
  return top;
}

void leave(HWND next) {
  HWND last = wm().last_mouse;
  if (last && last != next) {
    // track_leave is cleared as the message is posted, so each TrackMouseEvent request gives at
    // most one WM_MOUSELEAVE.
    if (Window* w = wm().find_quiet(last); w && w->track_leave) {
      w->track_leave = false;
      post(last, WM_MOUSELEAVE, 0, 0);
    }
  }
  wm().last_mouse = next;
}

void mouse_event(Window& top, const display::Event& e) {
  // Backend coordinates are in the top-level's client coordinates. They are turned into screen
  // coordinates and kept as the cursor position.
  POINT screen{e.x, e.y};
  ClientToScreen(top.handle, &screen);
  wm().cursor = screen;
  // Capture overrides the hit test and gets input even while the top-level is disabled.
  HWND target = wm().capture;
  if (!target) {
    if (!enabled(top)) return;
    target = hit_test(top.handle, POINT{e.x, e.y});
  }
  Window* t = wm().find_quiet(target);
  if (!t) return;
  POINT local = screen;
  ScreenToClient(target, &local);
  switch (e.kind) {
    case display::EventKind::MouseMove:
      leave(target);
      post(target, WM_MOUSEMOVE, mouse_keys(e.modifiers), point_param(local));
      break;
    case display::EventKind::ButtonDown:
    case display::EventKind::ButtonUp: {
      const bool down = e.kind == display::EventKind::ButtonDown;
      UINT msg = 0;
      int vk = 0;
      // Backend buttons 1, 2 and 3 are left, middle and right. Any other button is dropped.
      if (e.button == 1) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, vk = VK_LBUTTON;
      if (e.button == 2) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, vk = VK_MBUTTON;
      if (e.button == 3) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, vk = VK_RBUTTON;
      if (!msg) return;
      // The state is updated before mouse_keys runs, so a down message includes its own button and
      // an up message excludes it.
      wm().key_down[vk] = down ? 1 : 0;
      // A click activates the top-level it lands in.
      if (down && wm().active != top.handle) SetActiveWindow(top.handle);
      leave(target);
      post(target, msg, mouse_keys(e.modifiers), point_param(local));
      break;
    }
    default: break;
  }
}

void key_event(Window& top, const display::Event& e) {
  const bool down = e.kind == display::EventKind::KeyDown;
  // Masked to an index into the 256-entry key tables.
  const unsigned vk = e.vk & 0xFF;
  // The previous state feeds the repeat bit (30) of lParam.
  const bool was_down = wm().key_down[vk] != 0;
  wm().key_down[vk] = down ? 1 : 0;
  wm().key_down[VK_SHIFT] = (e.modifiers & display::kShift) || (vk == VK_SHIFT && down);
  wm().key_down[VK_CONTROL] = (e.modifiers & display::kControl) || (vk == VK_CONTROL && down);
  wm().key_down[VK_MENU] = (e.modifiers & display::kAlt) || (vk == VK_MENU && down);
  // The character is remembered per key for TranslateMessage, which reads it when the WM_KEYDOWN
  // is translated.
  if (down) wm().key_char[vk] = e.ch;
  HWND target = wm().focus;
  // Focus is used only if it lies in the active top-level. Otherwise the active window gets the
  // key, or failing that the deepest enabled pop-up.
  if (!target || root_of(target) != wm().active) target = wm().active;
  if (!target) target = enabled_popup(top.handle);
  Window* t = wm().find_quiet(target);
  if (!t) return;
  Window* root = wm().find_quiet(root_of(target));
  // Keys are dropped when the target's root is disabled.
  if (!root || !enabled(*root)) return;
  const bool alt = wm().key_down[VK_MENU] != 0;
  const bool sys = alt || vk == VK_F10;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1. Bit 29 means Alt is down, bit 30 means the key was already down, and bit 31
  // marks a release. A release therefore has bits 30 and 31 set. No scan code is set.
  LPARAM l = 1;
  if (alt) l |= LPARAM{1} << 29;
  if (!down || was_down) l |= LPARAM{1} << 30;
  if (!down) l |= LPARAM{1} << 31;
  post(target, msg, vk, l);
}

}  // namespace

DWORD tick_count() {
  // Steady-clock milliseconds truncated to 32 bits, so the value wraps around.
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

HWND toplevel_of_backend(display::WindowId id) {
  // Backend id 0 never matches a window.
  if (!id) return nullptr;
  for (HWND h : wm().toplevels()) {
    Window* w = wm().find_quiet(h);
    if (w && w->top && w->top->backend_id == id) return h;
  }
  return nullptr;
}

void translate_event(const display::Event& e) {
  HWND hwnd = toplevel_of_backend(e.window);
  Window* top = wm().find_quiet(hwnd);
  if (!top) return;
  switch (e.kind) {
    // Exposure only marks the surface dirty. The image is presented again from the surface without
    // sending any WM_PAINT.
    case display::EventKind::Expose: mark_dirty(*top, e.rect); break;
    case display::EventKind::Close:
      // A disabled top-level, such as the owner of a modal dialog, ignores the close button.
      if (enabled(*top)) post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case display::EventKind::MouseMove:
    case display::EventKind::ButtonDown:
    case display::EventKind::ButtonUp: mouse_event(*top, e); break;
    case display::EventKind::MouseLeave:
      // While the mouse is captured, leaving the window doesn't end the hover.
      if (!wm().capture) leave(nullptr);
      break;
    case display::EventKind::KeyDown:
    case display::EventKind::KeyUp: key_event(*top, e); break;
    case display::EventKind::FocusIn:
    case display::EventKind::Activate: {
      // Activation goes to the deepest enabled pop-up, so a modal dialog keeps it. Focus moves
      // only if no window has it.
      HWND target = enabled_popup(hwnd);
      SetActiveWindow(target);
      if (!wm().focus) SetFocus(target);
      break;
    }
    case display::EventKind::FocusOut:
      // The display gave the keyboard to another window; ours stay as they
      // are until one of them is activated again.
      break;
  }
}

}  // namespace plat::user

using namespace plat::user;

namespace {

bool take_posted(LPMSG out, HWND filter, UINT min, UINT max, bool remove) {
  auto& q = wm().posted;
  // The first match in posting order is taken. Without remove, the message stays queued.
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!matches(*it, filter, min, max)) continue;
    *out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

// Order of precedence: posted messages, then input translated from the backend, then WM_QUIT, then
// WM_PAINT, then due timers.
bool fetch(LPMSG out, HWND filter, UINT min, UINT max, bool remove) {
  if (take_posted(out, filter, min, max, remove)) return true;
  // Input is turned into messages one event at a time, once everything
  // before it has been taken: where a click goes depends on the capture and
  // focus that the earlier messages left behind.
  if (wm().has_backend()) {
    auto& b = wm().backend();
    // wait(0) only polls, so fetch never blocks.
    while (b.wait(0)) {
      auto e = b.next();
      if (!e) break;
      translate_event(*e);
      if (take_posted(out, filter, min, max, remove)) return true;
    }
  }
  if (wm().quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(wm().quit_code), 0, tick_count(), wm().cursor};
    // A WM_QUIT that is only peeked stays pending.
    if (remove) wm().quit = false;
    return true;
  }
  if ((min == 0 && max == 0) || (WM_PAINT >= min && WM_PAINT <= max)) {
    // The WM_PAINT is made up and never queued. It comes back until the window's update area is
    // emptied.
    if (HWND p = next_paint_window(filter)) {
      *out = MSG{p, WM_PAINT, 0, 0, tick_count(), wm().cursor};
      return true;
    }
  }
  // Surfaces are presented only once no paint is pending, so a frame shows after all pending
  // paints are done.
  present_dirty();
  if ((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max)) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& t : wm().timers) {
      if (t.due > now || (filter && t.hwnd != filter)) continue;
      *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), tick_count(), wm().cursor};
      // The next due time counts from now, not from the old due time, so a late timer fires once
      // rather than catching up. A peek leaves the due time unchanged.
      if (remove) t.due = now + std::chrono::milliseconds(t.interval_ms);
      return true;
    }
  }
  return false;
}

int wait_timeout_ms() {
  if (wm().timers.empty()) return -1;
  const auto now = std::chrono::steady_clock::now();
  auto next = wm().timers.front().due;
  for (const auto& t : wm().timers) next = std::min(next, t.due);
  if (next <= now) return 0;
  // The extra millisecond rounds up: 4.7 ms left truncates to 4 and is waited as 5, so the wait
  // doesn't end just before the timer is due.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
}

}  // namespace

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // An unknown window filter fails with -1 rather than waiting for ever.
  if (hwnd && !wm().find(hwnd)) return -1;
  for (;;) {
    if (fetch(msg, hwnd, filter_min, filter_max, true)) {
      wm().last_message_time = msg->time;
      wm().last_message_pos = msg->pt;
      // WM_QUIT returns FALSE so the caller's message loop ends.
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitMessage();
  }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  if (!fetch(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0)) return FALSE;
  wm().last_message_time = msg->time;
  wm().last_message_pos = msg->pt;
  return TRUE;
}

BOOL WaitMessage() {
  const int timeout = wait_timeout_ms();
  if (timeout == 0) return TRUE;
  // Returns without waiting when something is posted or a quit is pending.
  if (!wm().posted.empty() || wm().quit) return TRUE;
  wm().backend().wait(timeout);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const unsigned vk = msg->wParam & 0xFF;
  char32_t ch = wm().key_char[vk];
  // Keys that recorded no character fall back to fixed control characters. Any other key is not
  // translated.
  if (ch == 0) {
    switch (vk) {
      case VK_RETURN: ch = U'\r'; break;
      case VK_TAB: ch = U'\t'; break;
      case VK_ESCAPE: ch = 0x1B; break;
      case VK_BACK: ch = 0x08; break;
      case VK_SPACE: ch = U' '; break;
      default: return FALSE;
    }
  }
  const UINT char_msg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  auto& q = wm().posted;
  // The characters come next, before anything posted after the key.
  if (ch >= 0x10000) {
    const char32_t v = ch - 0x10000;
    q.push_front(MSG{msg->hwnd, char_msg, static_cast<WPARAM>(0xDC00 + (v & 0x3FF)), msg->lParam, msg->time, msg->pt});
    q.push_front(MSG{msg->hwnd, char_msg, static_cast<WPARAM>(0xD800 + (v >> 10)), msg->lParam, msg->time, msg->pt});
  } else {
    q.push_front(MSG{msg->hwnd, char_msg, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure calls it directly with the message time and never reaches the window.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  // Posted messages with no window are dropped here and return 0.
  if (!msg->hwnd) return 0;
  Window* w = wm().find(msg->hwnd);
  if (!w) return 0;
  if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) tooltip_relay(*msg);
  if (msg->message == WM_MOUSELEAVE) tooltip_relay(*msg);
  if (msg->message != WM_PAINT) return send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  const RECT before = w->update;
  const LRESULT r = send(msg->hwnd, WM_PAINT, 0, 0);
  // A window procedure that neither painted nor passed WM_PAINT on would be
  // asked again for ever; its area counts as painted.
  w = wm().find_quiet(msg->hwnd);
  // Compares the update area before and after: if the window procedure left it unchanged, it is
  // cleared, as in UpdateWindow.
  if (w && EqualRect(&w->update, &before)) ValidateRect(msg->hwnd, nullptr);
  return r;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A null window is allowed, and the message is queued with no target.
  if (hwnd && !wm().find(hwnd)) return FALSE;
  post(hwnd, msg, wparam, lparam);
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) { return send(hwnd, msg, wparam, lparam); }

void PostQuitMessage(int exit_code) {
  // Quit is a flag, not a queued message, so it comes after pending posted messages and input.
  // Calling this again only replaces the exit code.
  wm().quit = true;
  wm().quit_code = exit_code;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  if (hwnd && !wm().find(hwnd)) return 0;
  // Intervals below 10 ms are raised to 10.
  elapse_ms = std::clamp<UINT>(elapse_ms, 10, 0x7FFFFFFF);
  auto& timers = wm().timers;
  if (!hwnd) {
    static UINT_PTR next_id = 0x7000;
    // A timer with no window always gets a fresh ID, whatever id was passed in.
    id = ++next_id;
  }
  // Setting the same window and ID again replaces the old timer and restarts its countdown.
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
               timers.end());
  timers.push_back(Timer{hwnd, id, elapse_ms, proc, std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse_ms)});
  // A window timer with ID 0 reports 1, although it is stored under 0.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = wm().timers;
  const auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
               timers.end());
  // Its WM_TIMER may already wait in no queue: timers are made when fetched.
  return timers.size() != before ? TRUE : FALSE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Reports whether the window last under the mouse is waiting for a leave.
  if (track->dwFlags & TME_QUERY) {
    Window* w = wm().find_quiet(wm().last_mouse);
    track->dwFlags = (w && w->track_leave) ? TME_LEAVE : 0;
    track->hwndTrack = (w && w->track_leave) ? w->handle : nullptr;
    return TRUE;
  }
  Window* w = wm().find(track->hwndTrack);
  if (!w) return FALSE;
  // Flags without TME_LEAVE change nothing but still succeed.
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    w->track_leave = false;
    return TRUE;
  }
  if (wm().last_mouse != track->hwndTrack) {
    post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);  // the mouse is not over it now
    return TRUE;
  }
  w->track_leave = true;
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  if (!wm().find(hwnd)) return nullptr;
  const HWND previous = wm().capture;
  wm().capture = hwnd;
  if (previous && previous != hwnd) send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  const HWND previous = wm().capture;
  wm().capture = nullptr;
  if (previous && wm().find_quiet(previous)) send(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return wm().capture; }

// Only the down bit (the high bit) is reported. There is no toggle state.
SHORT GetKeyState(int vk) { return wm().key_down[vk & 0xFF] ? static_cast<SHORT>(-32768) : 0; }
// Returns the same state that GetKeyState reports.
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

DWORD GetMessagePos() {
  // Both coordinates are truncated to 16 bits.
  return MAKELONG(static_cast<WORD>(wm().last_message_pos.x), static_cast<WORD>(wm().last_message_pos.y));
}
LONG GetMessageTime() { return static_cast<LONG>(wm().last_message_time); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = wm().cursor;
  return TRUE;
}
