/*
 * Picks a display: X11 when DISPLAY is non-empty and opens, else the snapshot display when
 * SNAPSHOT_PNG is set, else a plain headless one.
 */
#include <cstdlib>

#include "plat/display/backend.h"
#include "plat/display/headless.h"
#include "plat/display/snapshot.h"
#include "plat/display/x11.h"

namespace plat::display {

std::unique_ptr<Backend> open_backend() {
  const char* name = std::getenv("DISPLAY");
  if (name != nullptr && *name != '\0') {
    if (std::unique_ptr<X11Backend> x11 = open_x11(name)) return x11;
  }
  if (std::unique_ptr<Backend> snapshot = snapshot_backend_from_environment()) return snapshot;
  return std::make_unique<HeadlessBackend>();
}

}  // namespace plat::display
