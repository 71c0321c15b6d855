// The X11 display: one X window per top-level, painted from the surface with
// XPutImage (XShmPutImage when the server shares memory with us).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/display/backend.h"

namespace plat::display {

struct X11Options {
  // Use MIT-SHM when the server offers it and the display is local; the
  // backend falls back to plain XPutImage by itself when attaching fails.
  bool use_shm = true;
};

class X11Backend : public Backend {
 public:
  // Waits until the server has handled every request made so far (a round
  // trip): what was presented is on the screen for any other client.
  virtual void sync() = 0;
  // Whether frames travel through shared memory: from a window's second
  // present on (the first goes plainly, which is faster for one frame), and
  // no longer once the server has refused to attach our memory.
  virtual bool uses_shm() const = 0;
  // Whether a window manager announced itself when the display was opened.
  virtual bool has_window_manager() const = 0;
};

// Opens `display_name` (empty = $DISPLAY); nothing when it cannot be opened.
std::unique_ptr<X11Backend> open_x11(const std::string& display_name, X11Options options = {});

// The pixels of `window` (0 = the root window) of a display as the server
// shows them, read over a connection of its own; nothing when the display or
// window cannot be read (for example an unmapped window).
std::optional<gdi::Surface> capture_x11(const std::string& display_name, std::uint64_t window);

}  // namespace plat::display
