// Which part of a surface a present() call copies: the requested area cut to
// the surface, so that a caller's oversized or negative rectangle never reads
// outside the pixels.
#pragma once

#include <optional>

#include "windef.h"

namespace plat::display {

// The intersection of `area` with (0, 0, width, height); nothing when empty.
std::optional<RECT> clip_area(RECT area, int width, int height);

}  // namespace plat::display
