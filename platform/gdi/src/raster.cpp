/*
 * Draws into a 32-bit pixel Surface through a Target that holds the surface, a logical origin and
 * a clip rectangle. Each primitive shifts logical coordinates by the origin (clamped to plus or
 * minus 2^30) and intersects them with the effective clip, which is the target clip limited to the
 * surface. fill_surface_rect and the direct pixel writes therefore only ever see in-bounds
 * rectangles. Lines walk pixels with for_each_line_pixel and advance a caller-held phase, so a
 * dash pattern continues across joined segments. Polygons are filled by even-odd scanlines at
 * pixel centres, ellipses come back as row spans, and glyph coverage masks are alpha-blended.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "wingdi.h"

namespace plat::gdi {

RECT intersect(const RECT& a, const RECT& b) {
  // An empty overlap is clamped to zero size instead of negative. For example, {0,0,5,5} and
  // {10,0,20,5} give left 10 and right 5, so right becomes 10.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT effective_clip(const Target& t) {
  if (t.surface == nullptr) return RECT{0, 0, 0, 0};
  return intersect(t.clip, RECT{0, 0, t.surface->width, t.surface->height});
}

namespace {

// Logical rectangle to surface coordinates, clipped.
// Logical rectangle to surface coordinates, clipped. Computed wide so that
// extreme logical coordinates cannot overflow.
LONG shift(long long v, LONG by) {
  const long long s = v + by;
  // The sum is done in long long and then clamped, so the result always fits a LONG.
  return static_cast<LONG>(std::clamp(s, -(1LL << 30), 1LL << 30));
}

RECT to_surface(const Target& t, const RECT& r, const RECT& clip) {
  const RECT s{shift(r.left, t.origin.x), shift(r.top, t.origin.y), shift(r.right, t.origin.x),
               shift(r.bottom, t.origin.y)};
  return intersect(s, clip);
}

// Requires r to lie within the surface; every caller passes a rectangle that has already gone
// through effective_clip.
void fill_surface_rect(Surface& s, const RECT& r, std::uint32_t pixel) {
  if (is_empty(r)) return;
  for (int y = r.top; y < r.bottom; ++y) {
    auto row = s.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s.width;
    std::fill(row + r.left, row + r.right, pixel);
  }
}

}  // namespace

bool put_pixel(const Target& t, int x, int y, std::uint32_t pixel) {
  // With a null surface the clip is empty, so the test below rejects every pixel before the
  // surface is touched.
  const RECT clip = effective_clip(t);
  const LONG sx = shift(x, t.origin.x);
  const LONG sy = shift(y, t.origin.y);
  if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom) return false;
  t.surface->pixels[static_cast<std::size_t>(sy) * t.surface->width + sx] = pixel;
  return true;
}

void fill_rect(const Target& t, RECT r, std::uint32_t pixel) {
  if (t.surface == nullptr) return;
  fill_surface_rect(*t.surface, to_surface(t, r, effective_clip(t)), pixel);
}

void frame_rect(const Target& t, RECT r, std::uint32_t pixel) {
  if (is_empty(r)) return;
  // The side strips skip the corner rows, so no pixel is written twice. For {0,0,4,3}, the top
  // strip is row 0, the bottom strip is row 2 and the sides cover only row 1.
  fill_rect(t, RECT{r.left, r.top, r.right, r.top + 1}, pixel);
  fill_rect(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
  fill_rect(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, pixel);
  fill_rect(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, pixel);
}

// On and off run lengths in pixels, starting with an on run; an empty pattern means solid.
DashPattern dash_pattern_for_style(unsigned pen_style) {
  switch (pen_style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
  }
}

std::vector<POINT> line_pixels(POINT a, POINT b) {
  std::vector<POINT> out;
  for_each_line_pixel(a, b, [&](LONG x, LONG y) { out.push_back(POINT{x, y}); });
  return out;
}

namespace {

// Even run indices are on. With {9,6,3,6} (period 24) and phase 40, pos is 16; it passes runs 9
// and 6 and lands at 1 inside run 2, so the pixel is on.
bool pattern_on(const DashPattern& pattern, unsigned phase) {
  if (pattern.empty()) return true;
  unsigned period = 0;
  for (int run : pattern) period += static_cast<unsigned>(run);
  unsigned pos = phase % period;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pos < static_cast<unsigned>(pattern[i])) return i % 2 == 0;
    pos -= static_cast<unsigned>(pattern[i]);
  }
  return true;
}

}  // namespace

namespace {

// The number of pixel steps is the larger axis distance, computed wide so that far-apart points
// cannot overflow.
long long line_steps(POINT a, POINT b) {
  return std::max(std::llabs(static_cast<long long>(b.x) - a.x), std::llabs(static_cast<long long>(b.y) - a.y));
}

}  // namespace

void draw_line(const Target& t, POINT a, POINT b, std::uint32_t pixel, const DashPattern& pattern, int width,
               unsigned& phase) {
  if (t.surface == nullptr || !in_coordinate_space(a) || !in_coordinate_space(b)) return;
  const RECT clip = effective_clip(t);
  // Horizontal and vertical solid lines are the common case: fill them as
  // rectangles rather than pixel by pixel.
  if (pattern.empty() && width <= 1 && (a.y == b.y || a.x == b.x)) {
    // The end point is left out in either direction. From x 2 to 7 this fills 2 to 6; from 7 to 2
    // it fills 3 to 7.
    RECT r = a.y == b.y ? RECT{std::min(a.x, b.x + 1), a.y, std::max(a.x + 1, b.x), a.y + 1}
                        : RECT{a.x, std::min(a.y, b.y + 1), a.x + 1, std::max(a.y + 1, b.y)};
    if (a.x != b.x || a.y != b.y) fill_surface_rect(*t.surface, to_surface(t, r, clip), pixel);
    phase += static_cast<unsigned>(line_steps(a, b));
    return;
  }
  // The square pen nib starts lo pixels before the centre. Width 3 gives -1 (covering x-1 to x+1);
  // width 4 also gives -1 (covering x-1 to x+2).
  const int lo = -(width - 1) / 2;
  const long long steps = line_steps(a, b);
  const RECT box = to_surface(t,
                              RECT{std::min(a.x, b.x) + lo, std::min(a.y, b.y) + lo,
                                   std::max(a.x, b.x) + lo + std::max(width, 1), std::max(a.y, b.y) + lo + std::max(width, 1)},
                              clip);
  // The phase still advances by the step count, so dashes on later visible segments stay aligned.
  if (is_empty(box)) {  // nothing visible: only the style position moves on
    phase += static_cast<unsigned>(steps);
    return;
  }
  for_each_line_pixel(a, b, [&](LONG x, LONG y) {
    if (pattern_on(pattern, phase)) {
      if (width <= 1) {
        put_pixel(t, x, y, pixel);
      } else {
        fill_surface_rect(*t.surface, to_surface(t, RECT{x + lo, y + lo, x + lo + width, y + lo + width}, clip), pixel);
      }
    }
    ++phase;
  });
}

void fill_polygon(const Target& t, std::span<const POINT> pts, std::uint32_t pixel) {
  if (t.surface == nullptr || pts.size() < 3) return;
  LONG ymin = pts[0].y;
  LONG ymax = pts[0].y;
  for (const POINT& p : pts) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  const RECT clip = effective_clip(t);
  std::vector<double> xs;
  // Each scanline is sampled at the pixel centre y + 0.5. The half-open test counts a vertex
  // exactly on the line once and skips horizontal edges.
  for (LONG y = ymin; y < ymax; ++y) {
    const double cy = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const POINT& p = pts[i];
      const POINT& q = pts[(i + 1) % pts.size()];
      if ((p.y <= cy) == (q.y <= cy)) continue;
      xs.push_back(p.x + (cy - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centre lies in [xs[i], xs[i + 1]).
      const auto x0 = static_cast<LONG>(std::ceil(xs[i] - 0.5));
      const auto x1 = static_cast<LONG>(std::ceil(xs[i + 1] - 0.5));
      fill_surface_rect(*t.surface, to_surface(t, RECT{x0, y, x1, y + 1}, clip), pixel);
    }
  }
}

std::vector<Span> ellipse_spans(const RECT& r) {
  std::vector<Span> spans;
  if (is_empty(r)) return spans;
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0;
  const double ry = (r.bottom - r.top) / 2.0;
  for (int y = r.top; y < r.bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    const double k = 1.0 - dy * dy;
    if (k < 0) continue;
    // Half-width at the row centre. For r {0,0,4,4}, row 0 gives half about 1.32, so x0 is 1 and
    // x1 is 3 (pixels 1 and 2).
    const double half = rx * std::sqrt(k);
    const auto x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    const auto x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    if (x1 > x0) spans.push_back(Span{y, std::max(x0, static_cast<int>(r.left)), std::min(x1, static_cast<int>(r.right))});
  }
  return spans;
}

void blend_mask(Surface& s, const RECT& clip, int sx, int sy, const std::uint8_t* mask, int w, int h, int pitch,
                std::uint32_t colour) {
  // The glyph box is cut to the clip and the surface; the mask is still indexed relative to sx and
  // sy with pitch bytes per row.
  const RECT area = intersect(RECT{sx, sy, sx + w, sy + h}, intersect(clip, RECT{0, 0, s.width, s.height}));
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* src = mask + static_cast<std::ptrdiff_t>(y - sy) * pitch;
    std::uint32_t* dst = s.pixels.data() + static_cast<std::ptrdiff_t>(y) * s.width;
    for (int x = area.left; x < area.right; ++x) {
      const unsigned a = src[x - sx];
      if (a == 0) continue;
      // Coverage 255 overwrites the pixel, 0 leaves it unchanged, and anything in between blends.
      dst[x] = a == 255 ? colour : blend_pixel(dst[x], colour, a);
    }
  }
}

}  // namespace plat::gdi
