// Pixel rules of the software rasteriser: rectangles, styled lines, polygons,
// ellipses and alpha masks on a surface. No handles, no state: a Target says
// where logical (0, 0) lies on the surface and which surface pixels may change.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plat/gdi/surface.h"
#include "windef.h"

namespace plat::gdi {

struct Target {
  Surface* surface = nullptr;
  POINT origin{0, 0};  // surface position of logical (0, 0)
  RECT clip{0, 0, 0, 0};  // surface coordinates, right/bottom exclusive
};

RECT intersect(const RECT& a, const RECT& b);
bool is_empty(const RECT& r);
// The target's clip cut to the surface's current bounds (the surface may have
// been resized since the DC was made).
RECT effective_clip(const Target& t);

// Writes one pixel at logical (x, y) if it lies in the clip; false otherwise.
bool put_pixel(const Target& t, int x, int y, std::uint32_t pixel);
// Fills the logical rectangle, right and bottom excluded.
void fill_rect(const Target& t, RECT r, std::uint32_t pixel);
// One-pixel border on the rectangle's own outermost pixels.
void frame_rect(const Target& t, RECT r, std::uint32_t pixel);

// On/off runs of a styled cosmetic line, in pixels, starting with "on". Empty =
// solid.
using DashPattern = std::vector<int>;
DashPattern dash_pattern_for_style(unsigned pen_style);

// Visits the pixels of the line from a to b, end point excluded, in drawing
// order (Bresenham: the major axis steps one pixel at a time).
template <typename Visit>
void for_each_line_pixel(POINT a, POINT b, Visit&& visit) {
  const long long dx = b.x > a.x ? static_cast<long long>(b.x) - a.x : static_cast<long long>(a.x) - b.x;
  const long long dy = b.y > a.y ? static_cast<long long>(b.y) - a.y : static_cast<long long>(a.y) - b.y;
  const int sx = b.x >= a.x ? 1 : -1;
  const int sy = b.y >= a.y ? 1 : -1;
  const bool x_major = dx >= dy;
  const long long major = x_major ? dx : dy;
  const long long minor = x_major ? dy : dx;
  long long x = a.x;
  long long y = a.y;
  long long err = 2 * minor - major;
  for (long long i = 0; i < major; ++i) {
    visit(static_cast<LONG>(x), static_cast<LONG>(y));
    if (err > 0) {
      if (x_major) y += sy; else x += sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    if (x_major) x += sx; else y += sy;
  }
}
std::vector<POINT> line_pixels(POINT a, POINT b);

// Device coordinates are limited to 28 bits, as on the platform; lines beyond
// that are not drawn.
constexpr bool in_coordinate_space(POINT p) {
  constexpr LONG kLimit = 1 << 27;
  return p.x >= -kLimit && p.x <= kLimit && p.y >= -kLimit && p.y <= kLimit;
}

// Draws the line from a to b (end point excluded). `phase` counts pixels along
// a styled line and carries over to the next segment of the same figure;
// `width` > 1 draws a square of that size centred on every pixel.
void draw_line(const Target& t, POINT a, POINT b, std::uint32_t pixel, const DashPattern& pattern, int width,
               unsigned& phase);

// Interior of a polygon (alternate fill rule), sampled at pixel centres.
void fill_polygon(const Target& t, std::span<const POINT> pts, std::uint32_t pixel);

// The ellipse inscribed in r (right/bottom excluded): the rows of its pixels as
// [x0, x1) spans, one per row from r.top.
struct Span {
  int y;
  int x0;
  int x1;
};
std::vector<Span> ellipse_spans(const RECT& r);

// Blends `colour` over the surface through an 8-bit coverage mask whose (0, 0)
// lands at surface position (sx, sy), restricted to `clip` (surface
// coordinates).
void blend_mask(Surface& s, const RECT& clip, int sx, int sy, const std::uint8_t* mask, int w, int h, int pitch,
                std::uint32_t colour);

// dst + (src - dst) * alpha / 255, per channel, exactly at alpha 0 and 255.
constexpr std::uint32_t blend_pixel(std::uint32_t dst, std::uint32_t src, unsigned alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((dst >> shift) & 0xFF);
    const int c = static_cast<int>((src >> shift) & 0xFF);
    const int v = d + ((c - d) * static_cast<int>(alpha) + (c > d ? 127 : -127)) / 255;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

}  // namespace plat::gdi
