/*
 * Clamps each edge on its own, raising left and top to 0 and lowering right and bottom to the
 * size: (-5, 2, 20, 9) on 10×8 gives (0, 2, 10, 8).
 */
#include "plat/display/present_area.h"

#include <algorithm>

namespace plat::display {

std::optional<RECT> clip_area(RECT area, int width, int height) {
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, width),
         std::min<LONG>(area.bottom, height)};
  if (r.left >= r.right || r.top >= r.bottom) return std::nullopt;
  return r;
}

}  // namespace plat::display
