// Copying between surfaces (0x00RRGGBB) and X images of any TrueColor layout.
#pragma once

#include "plat/gdi/surface.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat::display::x11 {

// Copies `area` (already cut to both) of the surface into the image at the same place.
void copy_to_image(const gdi::Surface& surface, RECT area, XImage& image);
// The whole image as a surface.
gdi::Surface image_to_surface(XImage& image);

}  // namespace plat::display::x11
