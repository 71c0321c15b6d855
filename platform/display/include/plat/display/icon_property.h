// The layout of an EWMH window icon list (_NET_WM_ICON): for each image its
// width, its height, then width * height 0xAARRGGBB pixels, row by row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plat/display/backend.h"

namespace plat::display {

// Images whose size does not match their pixel count, or that are empty, are
// left out rather than letting the window manager read past the data.
std::vector<std::uint32_t> icon_property(std::span<const IconImage> icons);

}  // namespace plat::display
