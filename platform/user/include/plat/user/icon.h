// Icons as the window manager keeps them: an HICON owns one image of 32-bit
// 0xAARRGGBB pixels. The resource loader makes icons from resource data with
// create_icon; WM_SETICON hands the image of a top-level's icon to the display.
#pragma once

#include <optional>

#include "plat/display/backend.h"
#include "windef.h"

namespace plat::user {

// A new icon holding a copy of `image`; null for an empty or inconsistent image
// (pixel count not width x height). Freed with DestroyIcon.
HICON create_icon(const plat::display::IconImage& image);

// The image of a live icon; nothing for a destroyed or unknown handle.
std::optional<plat::display::IconImage> icon_image(HICON icon);

}  // namespace plat::user
