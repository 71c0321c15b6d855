// A display without a server: every top-level keeps its last presented frame
// in memory, input comes from inject(). Tests drive the window system through
// it, and a frame can be written out as PNG. Safe to inject from another
// thread while the window system waits for input.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>

#include "plat/display/backend.h"

namespace plat::display {

class HeadlessBackend final : public Backend {
 public:
  // What a test can see of one top-level.
  struct WindowState {
    std::u16string title;
    std::u16string class_name;
    int width = 0;
    int height = 0;
    bool dialog = true;
    bool minimize_box = false;
    bool maximize_box = false;
    bool popup = false;
    WindowId anchor = 0;  // a pop-up's owner, and its place relative to it
    POINT at{};
    bool visible = false;
    bool focused = false;
    std::vector<IconImage> icons;
    gdi::Surface frame;  // what the screen would show; white until presented
  };

  HeadlessBackend() = default;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Queues an event as if it came from the display.
  void inject(const Event& event);
  // Nothing for a window that does not exist.
  std::optional<WindowState> state(WindowId window) const;
  std::optional<gdi::Surface> frame(WindowId window) const;
  bool write_png(WindowId window, const std::filesystem::path& path) const;
  // Our windows, oldest first.
  std::vector<WindowId> windows() const;

  WindowId create(const ToplevelParams& params) override;
  void destroy(WindowId window) override;
  void set_title(WindowId window, std::u16string_view title) override;
  void set_icons(WindowId window, std::span<const IconImage> icons) override;
  void resize(WindowId window, int width, int height) override;
  void place(WindowId popup, WindowId anchor, int x, int y) override;
  void show(WindowId window, bool visible) override;
  void present(WindowId window, const gdi::Surface& surface, RECT area) override;
  bool wait(int timeout_ms) override;
  std::optional<Event> next() override;
  std::vector<ForeignWindow> toplevels() override;
  bool activate(std::uint64_t native) override;
  std::uint64_t native_id(WindowId window) override;

 private:
  void push_locked(const Event& event);
  void focus_locked(WindowId window);
  WindowState* find_locked(WindowId window);

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> queue_;
  std::map<WindowId, WindowState> windows_;
  WindowId next_id_ = 1;
  WindowId focused_ = 0;
};

}  // namespace plat::display
