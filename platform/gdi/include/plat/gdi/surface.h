// The pixels a top-level window is painted into. USER gives every window of a
// top-level a device context on its top-level's surface (a child is a region of
// it); the display backend presents the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "windef.h"

namespace plat::gdi {

// 32-bit pixels 0x00RRGGBB (X11's TrueColor order, not COLORREF's), row-major,
// no padding between rows.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  void resize(int w, int h, std::uint32_t fill = 0x00FFFFFF) {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
  }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t to_pixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF to_colorref(std::uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// A device context that draws on `surface`: the DC's logical (0, 0) lies at
// `origin` on the surface and nothing is drawn outside `clip` (surface
// coordinates). It starts with the default attributes of a fresh DC (system
// font, black pen, white brush, OPAQUE, black text on white). Released with
// DeleteDC. The surface must outlive the DC.
HDC CreateSurfaceDC(Surface& surface, POINT origin, RECT clip);

// Every DC that draws on `surface` stops drawing (its handle stays valid until
// DeleteDC; drawing and GetPixel then find nothing to touch). Call it before
// the surface goes away while DCs on it may remain, such as a window DC that
// its holder never releases.
void DetachSurface(const Surface& surface);

}  // namespace plat::gdi
