// Pixels, lines, rectangles and filled shapes on a device context.
#include <algorithm>
#include <optional>
#include <span>

#include "gdi_state.h"
#include "wingdi.h"

using plat::gdi::BrushObject;
using plat::gdi::DashPattern;
using plat::gdi::DcObject;
using plat::gdi::GdiState;
using plat::gdi::PenObject;
using plat::gdi::Target;
using plat::gdi::to_colorref;
using plat::gdi::to_pixel;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The pen as the rasteriser needs it: colour, dash runs and width; none for a
// null pen.
struct PenInk {
  // Colour already in the surface's 0x00RRGGBB order.
  std::uint32_t pixel = 0;
  DashPattern pattern;
  // Never below 1, so a pen of width 0 still draws one pixel.
  int width = 1;
};

std::optional<PenInk> pen_ink(GdiState& st, const DcObject& dc) {
  const PenObject* pen = st.get<PenObject>(dc.attr.pen);
  // A missing pen, a PS_NULL style or a pen whose brush is BS_NULL all give no ink; callers then
  // skip the outline but still fill, and LineTo still moves the position.
  if (pen == nullptr || (pen->style & PS_STYLE_MASK) == PS_NULL || pen->brush_style == BS_NULL) return std::nullopt;
  PenInk ink;
  ink.pixel = to_pixel(pen->color);
  ink.width = std::max(pen->width, 1);
  // Styled lines exist only one pixel wide; wider pens draw solid.
  if (ink.width == 1) {
    if ((pen->style & PS_STYLE_MASK) == PS_USERSTYLE) {
      // Runs are clamped to 1..65536 pixels, and an odd count is made even by repeating its last
      // run: {3, 2, 5} becomes {3, 2, 5, 5}.
      for (DWORD run : pen->user_style) ink.pattern.push_back(static_cast<int>(std::clamp<DWORD>(run, 1, 1 << 16)));
      if (ink.pattern.size() % 2 != 0) ink.pattern.push_back(ink.pattern.back());
    } else {
      ink.pattern = plat::gdi::dash_pattern_for_style(pen->style);
    }
  }
  return ink;
}

// Only solid brushes give a fill colour; hatched, null or unknown brushes give none, and shapes
// then draw their outline only.
std::optional<std::uint32_t> brush_ink(GdiState& st, const void* handle) {
  const BrushObject* brush = st.get<BrushObject>(handle);
  if (brush == nullptr || brush->style != BS_SOLID) return std::nullopt;
  return to_pixel(brush->color);
}

// Strokes a figure through its points; the style runs on from segment to segment.
void stroke(const DcObject& dc, std::span<const POINT> pts, const PenInk& ink, bool close) {
  // One phase threads through every segment, the closing one included, so a dash cut at a corner
  // continues on the next side instead of restarting.
  unsigned phase = 0;
  const Target t = dc.target();
  for (std::size_t i = 1; i < pts.size(); ++i) plat::gdi::draw_line(t, pts[i - 1], pts[i], ink.pixel, ink.pattern, ink.width, phase);
  if (close && pts.size() > 1) plat::gdi::draw_line(t, pts.back(), pts.front(), ink.pixel, ink.pattern, ink.width, phase);
}

RECT normalized(int left, int top, int right, int bottom) {
  // Lets callers pass corners in any order: (10, 10, 0, 0) becomes (0, 0, 10, 10).
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return CLR_INVALID;
  // The colour's high byte is dropped; the return is the colour as stored, or CLR_INVALID when
  // put_pixel draws nothing.
  const std::uint32_t pixel = to_pixel(color & 0x00FFFFFF);
  return plat::gdi::put_pixel(dc->target(), x, y, pixel) ? to_colorref(pixel) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return CLR_INVALID;
  const RECT clip = plat::gdi::effective_clip(dc->target());
  // Logical to surface coordinates in 64 bits, so a far-out x plus the origin cannot overflow
  // before the clip test that guards the surface read.
  const long long sx = static_cast<long long>(x) + dc->origin.x;
  const long long sy = static_cast<long long>(y) + dc->origin.y;
  if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom) return CLR_INVALID;
  return to_colorref(dc->surface->at(static_cast<int>(sx), static_cast<int>(sy)));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  if (lppt != nullptr) *lppt = dc->attr.position;
  dc->attr.position = POINT{x, y};
  // A new starting point restarts the dash pattern; successive LineTo calls otherwise continue it.
  dc->style_phase = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr || lppt == nullptr) return FALSE;
  *lppt = dc->attr.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  const POINT to{x, y};
  if (const auto ink = pen_ink(st, *dc)) {
    // Uses and advances the DC's own style_phase, so a chain of LineTo calls dashes like one
    // polyline.
    plat::gdi::draw_line(dc->target(), dc->attr.position, to, ink->pixel, ink->pattern, ink->width, dc->style_phase);
  }
  // The position moves even when the pen draws nothing.
  dc->attr.position = to;
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  // A null array or fewer than two points fails before any lock or lookup.
  if (apt == nullptr || cpt < 2) return FALSE;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  if (const auto ink = pen_ink(st, *dc)) stroke(*dc, std::span(apt, static_cast<std::size_t>(cpt)), *ink, false);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  const RECT r = normalized(left, top, right, bottom);
  // A rectangle of zero width or height succeeds without drawing.
  if (plat::gdi::is_empty(r)) return TRUE;
  const auto ink = pen_ink(st, *dc);
  // Worked: for (0, 0, 10, 10) the pen frames columns and rows 0 and 9; the fill then covers (1,
  // 1, 9, 9), or (0, 0, 9, 9) with no pen.
  if (const auto fill = brush_ink(st, dc->attr.brush)) {
    // Without a pen the filled area loses its right column and bottom row too.
    const RECT inner = ink ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                           : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    plat::gdi::fill_rect(dc->target(), inner, *fill);
  }
  if (ink) {
    // The outline runs through the last included pixel on each side and is drawn after the fill,
    // so it lies on top.
    const POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    stroke(*dc, corners, *ink, true);
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  RECT r = normalized(left, top, right, bottom);
  const auto ink = pen_ink(st, *dc);
  // Without a pen the bounding box loses its right column and bottom row, as in Rectangle.
  if (!ink) {
    --r.right;
    --r.bottom;
  }
  if (plat::gdi::is_empty(r)) return TRUE;
  const auto spans = plat::gdi::ellipse_spans(r);
  const auto fill = brush_ink(st, dc->attr.brush);
  const Target t = dc->target();
  // Gives the span of row y only if it exists and really is that row; a missing row counts as
  // outside the ellipse.
  const auto span_at = [&](LONG y) -> const plat::gdi::Span* {
    const LONG i = y - r.top;
    if (i < 0 || static_cast<std::size_t>(i) >= spans.size()) return nullptr;
    return spans[static_cast<std::size_t>(i)].y == y ? &spans[static_cast<std::size_t>(i)] : nullptr;
  };
  for (const auto& s : spans) {
    // Each span is filled as a one-pixel-high rectangle before its outline pixels are set, so the
    // outline stays on top.
    if (fill) plat::gdi::fill_rect(t, RECT{s.x0, s.y, s.x1, s.y + 1}, *fill);
    if (!ink) continue;
    // Outline: the pixels of the ellipse that touch its outside.
    const auto* above = s.y > r.top ? span_at(s.y - 1) : nullptr;
    const auto* below = span_at(s.y + 1);
    for (int x = s.x0; x < s.x1; ++x) {
      // A pixel is outline when it ends its own span, lies in the first or last row, or has no
      // ellipse pixel directly above or below it.
      const bool edge = x == s.x0 || x == s.x1 - 1 || above == nullptr || below == nullptr || x < above->x0 ||
                        x >= above->x1 || x < below->x0 || x >= below->x1;
      if (edge) plat::gdi::put_pixel(t, x, s.y, ink->pixel);
    }
  }
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  if (apt == nullptr || cpt < 2) return FALSE;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  const std::span pts(apt, static_cast<std::size_t>(cpt));
  // Fill first, then the outline on top; the outline always closes back to the first point.
  if (const auto fill = brush_ink(st, dc->attr.brush)) plat::gdi::fill_polygon(dc->target(), pts, *fill);
  if (const auto ink = pen_ink(st, *dc)) stroke(*dc, pts, *ink, true);
  return TRUE;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (lprc == nullptr) return 0;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hDC);
  const BrushObject* brush = st.get<BrushObject>(hbr);
  if (dc == nullptr || brush == nullptr) return 0;
  // Only solid brushes paint; any other valid brush still returns 1 with nothing drawn.
  if (brush->style == BS_SOLID) plat::gdi::fill_rect(dc->target(), *lprc, to_pixel(brush->color));
  return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (lprc == nullptr) return 0;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hDC);
  const BrushObject* brush = st.get<BrushObject>(hbr);
  if (dc == nullptr || brush == nullptr) return 0;
  // As in FillRect, a valid non-solid brush returns 1 and draws nothing.
  if (brush->style == BS_SOLID) plat::gdi::frame_rect(dc->target(), *lprc, to_pixel(brush->color));
  return 1;
}
