// The display connection of this process's windows. Opened on first use with
// plat::display::open_backend() (X11 when DISPLAY opens, headless otherwise);
// tests may put a backend of their choice in place before the first window.
#pragma once

#include <memory>

#include "plat/display/backend.h"
#include "windef.h"

namespace plat::user {

plat::display::Backend& display_backend();

// Replaces the backend; refused (false) while a top-level of ours is alive.
bool use_display_backend(std::unique_ptr<plat::display::Backend> backend);

// The backend's window that shows a top-level of ours; 0 when it has none
// (not a top-level, or never shown).
plat::display::WindowId backend_window(HWND hwnd);

}  // namespace plat::user
