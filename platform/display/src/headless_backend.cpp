/*
 * An in-memory display for runs without a screen. Each window is a WindowState in a map keyed by
 * its id, and every event a display would send (expose, focus, activate, injected input) goes into
 * one FIFO queue. One mutex guards the map, the queue and the focus. The *_locked helpers expect
 * that mutex held, and each push wakes waiters on the condition variable so wait() can return.
 * present() copies pixels into the window's frame, which frame(), state() and write_png() read
 * back as copies.
 */
#include "plat/display/headless.h"

#include <algorithm>
#include <chrono>

#include "plat/display/png.h"
#include "plat/display/present_area.h"
#include "plat/display/window_size.h"

namespace plat::display {

// Callable from any thread. The lock is released before notifying, so a woken waiter does not
// block on it again.
void HeadlessBackend::inject(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
  }
  ready_.notify_all();
}

// The caller holds mutex_; waiters recheck the queue when they wake, so notifying here is
// harmless.
void HeadlessBackend::push_locked(const Event& event) {
  queue_.push_back(event);
  ready_.notify_all();
}

HeadlessBackend::WindowState* HeadlessBackend::find_locked(WindowId window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// Moves the focus to `window` (0 = nowhere), telling both sides as a display would.
void HeadlessBackend::focus_locked(WindowId window) {
  // Refocusing the focused window queues nothing. An old focus of 0 or a destroyed window gets no
  // FocusOut, and moving to 0 queues no FocusIn.
  if (window == focused_) return;
  if (WindowState* old = find_locked(focused_)) {
    old->focused = false;
    push_locked(Event{.kind = EventKind::FocusOut, .window = focused_});
  }
  focused_ = window;
  if (WindowState* now = find_locked(window)) {
    now->focused = true;
    push_locked(Event{.kind = EventKind::FocusIn, .window = window});
  }
}

// Returns a copy, so the caller can read it after the lock is released; frame() does the same.
std::optional<HeadlessBackend::WindowState> HeadlessBackend::state(WindowId window) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::optional<gdi::Surface> HeadlessBackend::frame(WindowId window) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  return it->second.frame;
}

bool HeadlessBackend::write_png(WindowId window, const std::filesystem::path& path) const {
  // The frame is copied under the lock, so encoding and writing the file happen without holding
  // it.
  const std::optional<gdi::Surface> shot = frame(window);
  return shot && display::write_png(*shot, path);
}

std::vector<WindowId> HeadlessBackend::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<WindowId> ids;
  for (const auto& entry : windows_) ids.push_back(entry.first);
  return ids;
}

WindowId HeadlessBackend::create(const ToplevelParams& params) {
  std::lock_guard lock(mutex_);
  // Each create takes the next id. Sides are clamped to 1..32767, so a requested width of 0
  // becomes 1, and the frame starts at that size.
  const WindowId id = next_id_++;
  WindowState& w = windows_[id];
  w.title = params.title;
  w.class_name = params.class_name;
  w.width = clamp_side(params.width);
  w.height = clamp_side(params.height);
  w.dialog = params.dialog;
  w.minimize_box = params.minimize_box;
  w.maximize_box = params.maximize_box;
  w.popup = params.popup;
  w.anchor = params.anchor;
  w.at = POINT{params.x, params.y};
  w.frame.resize(w.width, w.height);
  return id;
}

void HeadlessBackend::place(WindowId popup, WindowId anchor, int x, int y) {
  std::lock_guard lock(mutex_);
  if (WindowState* w = find_locked(popup)) {
    w->anchor = anchor;
    w->at = POINT{x, y};
  }
}

void HeadlessBackend::destroy(WindowId window) {
  std::lock_guard lock(mutex_);
  // Unknown ids do nothing. The focus is dropped without a FocusOut, because no event for this
  // window may stay queued.
  if (windows_.erase(window) == 0) return;
  if (focused_ == window) focused_ = 0;
  // Nothing may arrive for a window that is gone.
  std::erase_if(queue_, [window](const Event& e) { return e.window == window; });
}

void HeadlessBackend::set_title(WindowId window, std::u16string_view title) {
  std::lock_guard lock(mutex_);
  if (WindowState* w = find_locked(window)) w->title = title;
}

void HeadlessBackend::set_icons(WindowId window, std::span<const IconImage> icons) {
  std::lock_guard lock(mutex_);
  if (WindowState* w = find_locked(window)) w->icons.assign(icons.begin(), icons.end());
}

void HeadlessBackend::resize(WindowId window, int width, int height) {
  std::lock_guard lock(mutex_);
  WindowState* w = find_locked(window);
  if (w == nullptr) return;
  w->width = clamp_side(width);
  w->height = clamp_side(height);
  w->frame.resize(w->width, w->height);
  // Only a visible window is told to repaint, and then the whole of it.
  if (w->visible) push_locked(Event{.kind = EventKind::Expose, .window = window, .rect = {0, 0, w->width, w->height}});
}

void HeadlessBackend::show(WindowId window, bool visible) {
  std::lock_guard lock(mutex_);
  WindowState* w = find_locked(window);
  // Repeating the current visibility queues nothing.
  if (w == nullptr || w->visible == visible) return;
  w->visible = visible;
  if (visible) {
    // Showing queues the whole-window Expose before any focus events, so the paint comes first.
    // Hiding the focused window leaves no window focused.
    push_locked(Event{.kind = EventKind::Expose, .window = window, .rect = {0, 0, w->width, w->height}});
    focus_locked(window);
  } else if (focused_ == window) {
    focus_locked(0);
  }
}

void HeadlessBackend::present(WindowId window, const gdi::Surface& surface, RECT area) {
  std::lock_guard lock(mutex_);
  WindowState* w = find_locked(window);
  if (w == nullptr) return;
  // Surfaces whose pixel count differs from width × height are ignored; a negative side counts as
  // 0.
  if (surface.pixels.size() != static_cast<std::size_t>(std::max(surface.width, 0)) *
                                   static_cast<std::size_t>(std::max(surface.height, 0))) {
    return;
  }
  // The frame follows the surface's size, which can differ from the window's width and height.
  if (w->frame.width != surface.width || w->frame.height != surface.height) {
    w->frame.resize(surface.width, surface.height);
  }
  // Example: a 100×50 surface with area (90, 40, 120, 60) clips to (90, 40, 100, 50). That copies
  // 10 pixels in each of 10 rows, and because frame and surface share a width, one row offset
  // serves both.
  const std::optional<RECT> r = clip_area(area, surface.width, surface.height);
  if (!r) return;
  for (LONG y = r->top; y < r->bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width);
    std::copy(surface.pixels.begin() + static_cast<std::ptrdiff_t>(row + r->left),
              surface.pixels.begin() + static_cast<std::ptrdiff_t>(row + r->right),
              w->frame.pixels.begin() + static_cast<std::ptrdiff_t>(row + r->left));
  }
}

bool HeadlessBackend::wait(int timeout_ms) {
  std::unique_lock lock(mutex_);
  const auto has_event = [this] { return !queue_.empty(); };
  // A negative timeout blocks until an event is queued. Otherwise the result says whether one is
  // queued within the timeout, and 0 only checks.
  if (timeout_ms < 0) {
    ready_.wait(lock, has_event);
    return true;
  }
  return ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms), has_event);
}

std::optional<Event> HeadlessBackend::next() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  Event e = queue_.front();
  queue_.pop_front();
  return e;
}

std::vector<ForeignWindow> HeadlessBackend::toplevels() {
  std::lock_guard lock(mutex_);
  std::vector<ForeignWindow> out;
  // Hidden windows are listed too, and the native id is the window id itself.
  for (const auto& [id, w] : windows_) out.push_back(ForeignWindow{id, w.class_name, w.title});
  return out;
}

bool HeadlessBackend::activate(std::uint64_t native) {
  std::lock_guard lock(mutex_);
  WindowState* w = find_locked(native);
  if (w == nullptr) return false;
  // Only a visible window takes the focus, but Activate is queued either way. Unknown ids give
  // false.
  if (w->visible) focus_locked(native);
  push_locked(Event{.kind = EventKind::Activate, .window = native});
  return true;
}

std::uint64_t HeadlessBackend::native_id(WindowId window) {
  std::lock_guard lock(mutex_);
  // Returns the id itself for a live window, else 0.
  return windows_.contains(window) ? window : 0;
}

}  // namespace plat::display
