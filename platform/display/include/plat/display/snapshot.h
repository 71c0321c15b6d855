// A headless display that takes one picture and closes: the first time the
// window system runs out of work while a window is shown and presented (every
// paint, children included, is done by then), that window's frame is written
// as PNG and the window receives the window manager's close. The run command
// uses it to show what the applet looks like on a machine without a display.
#pragma once

#include <filesystem>
#include <memory>

#include "plat/display/headless.h"

namespace plat::display {

class SnapshotBackend final : public Backend {
 public:
  SnapshotBackend(std::unique_ptr<HeadlessBackend> display, std::filesystem::path png);

  HeadlessBackend& display() { return *display_; }
  // True once the picture has been taken (whether or not the file could be written).
  bool taken() const { return taken_; }

  WindowId create(const ToplevelParams& params) override;
  void destroy(WindowId window) override;
  void set_title(WindowId window, std::u16string_view title) override;
  void set_icons(WindowId window, std::span<const IconImage> icons) override;
  void resize(WindowId window, int width, int height) override;
  void show(WindowId window, bool visible) override;
  void present(WindowId window, const gdi::Surface& surface, RECT area) override;
  bool wait(int timeout_ms) override;
  std::optional<Event> next() override;
  std::vector<ForeignWindow> toplevels() override;
  bool activate(std::uint64_t native) override;
  std::uint64_t native_id(WindowId window) override;

 private:
  WindowId ready_window() const;

  std::unique_ptr<HeadlessBackend> display_;
  std::filesystem::path png_;
  std::vector<WindowId> presented_;  // shown windows that have a frame, oldest first
  bool taken_ = false;
};

// The snapshot display when SNAPSHOT_PNG names a file, else nothing.
std::unique_ptr<Backend> snapshot_backend_from_environment();

}  // namespace plat::display
