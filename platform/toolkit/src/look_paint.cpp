#include <algorithm>
#include <string>

#include "gdi_scope.h"
#include "plat/toolkit/look.h"
#include "winuser.h"

namespace plat::toolkit {

namespace {

// Linear step i of n from a toward b, signed so that going darker works. For example, a=0, b=255,
// i=1, n=2 gives 0 + 255*1/2 = 127.
BYTE mix(BYTE a, BYTE b, int i, int n) { return static_cast<BYTE>(a + (static_cast<int>(b) - a) * i / n); }

COLORREF blend(COLORREF a, COLORREF b, int i, int n) {
  // With n <= 0, which is what a one-pixel-high gradient passes, the result is a, with no
  // division.
  if (n <= 0) return a;
  return RGB(mix(GetRValue(a), GetRValue(b), i, n), mix(GetGValue(a), GetGValue(b), i, n),
             mix(GetBValue(a), GetBValue(b), i, n));
}

// A 1-pixel frame; with `round` its four corner pixels are left out, which
// reads as a rounded corner at button sizes.
void frame(GdiScope& g, const RECT& r, COLORREF c, bool round) {
  // Too small for a frame, so nothing is drawn.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  // k trims one pixel from each end of every side, leaving the four corner pixels unpainted.
  const int k = round ? 1 : 0;
  g.fill(RECT{r.left + k, r.top, r.right - k, r.top + 1}, c);
  g.fill(RECT{r.left + k, r.bottom - 1, r.right - k, r.bottom}, c);
  g.fill(RECT{r.left, r.top + k, r.left + 1, r.bottom - k}, c);
  g.fill(RECT{r.right - 1, r.top + k, r.right, r.bottom - k}, c);
}

}  // namespace

void fill_gradient(HDC hdc, const RECT& rect, COLORREF top, COLORREF bottom) {
  GdiScope g(hdc);
  const int h = rect.bottom - rect.top;
  // Rows 0 to h-1 map onto i over n = h-1, so the first row is exactly top and the last exactly
  // bottom. For example, h=3 gives top, midpoint, bottom.
  for (int y = 0; y < h; ++y) g.fill(RECT{rect.left, rect.top + y, rect.right, rect.top + y + 1}, blend(top, bottom, y, h - 1));
}

void paint_push_button(HDC hdc, const RECT& rect, const PushLook& look, std::u16string_view caption,
                       VisualStyle style) {
  const FaceColours c = face_colours(style, look.state);
  const bool luna = style == VisualStyle::Luna;
  const bool enabled = look.state != ButtonState::Disabled;
  GdiScope g(hdc);
  RECT inner = rect;
  InflateRect(&inner, -1, -1);
  if (luna) {
    // The corners outside the rounded border show the face's own bottom
    // colour rather than whatever was there before.
    g.fill(rect, c.bottom);
    fill_gradient(hdc, inner, c.top, c.bottom);
  } else {
    g.fill(rect, c.top);
  }
  // The frame is rounded only in Luna; Flat keeps square corners.
  frame(g, rect, c.border, luna);
  // In Luna the hot inner frame takes precedence over the default-button frame; disabled buttons
  // get neither.
  if (enabled && luna && look.state == ButtonState::Hot) {
    frame(g, inner, kLunaHot, false);
  } else if (enabled && look.is_default) {
    frame(g, inner, luna ? kLunaDefault : kAccent, false);
  }

  RECT text = rect;
  // The caption is inset 3 pixels across and 2 down; when pressed it shifts one pixel down and
  // right.
  InflateRect(&text, -3, -2);
  if (look.state == ButtonState::Pressed) OffsetRect(&text, 1, 1);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, c.text);
  // A terminated copy of the view; its length is passed as well.
  const std::u16string s(caption);
  DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The focus frame sits 3 pixels in and is drawn only when enabled and when some area remains
  // inside.
  if (look.focused && enabled) {
    RECT f = rect;
    InflateRect(&f, -3, -3);
    if (f.right > f.left && f.bottom > f.top) DrawFocusRect(hdc, &f);
  }
}

void paint_check_mark(HDC hdc, const RECT& box, ButtonState state, int check, VisualStyle style) {
  const bool luna = style == VisualStyle::Luna;
  const bool enabled = state != ButtonState::Disabled;
  GdiScope g(hdc);
  COLORREF border = enabled ? RGB(51, 51, 51) : RGB(204, 204, 204);
  if (luna) border = enabled ? RGB(28, 81, 128) : RGB(202, 200, 187);
  // Hot and pressed share one highlighted border.
  if (enabled && state != ButtonState::Normal) border = luna ? kLunaHot : kAccent;
  // Flat draws a checked, enabled box as a solid accent square with a white tick; Luna always
  // draws the box and inks the tick.
  const bool filled = !luna && check == BST_CHECKED && enabled;
  RECT inner = box;
  InflateRect(&inner, -1, -1);
  if (filled) {
    g.fill(box, kAccent);
  } else if (luna && enabled) {
    g.fill(box, border);
    fill_gradient(hdc, inner, state == ButtonState::Pressed ? RGB(176, 176, 167) : RGB(220, 220, 215),
                  RGB(255, 255, 255));
  } else {
    g.fill(box, border);
    g.fill(inner, enabled && state != ButtonState::Pressed ? RGB(255, 255, 255) : RGB(240, 240, 240));
  }
  if (check == BST_CHECKED) {
    const COLORREF ink = filled ? RGB(255, 255, 255) : mark_colour(style, state);
    SelectObject(hdc, g.pen(ink));
    // Two passes one pixel apart make the tick two pixels thick; its offsets are fixed from the
    // box corner, not scaled.
    for (int dy = 0; dy < 2; ++dy) {
      g.line(box.left + 3, box.top + 5 + dy, box.left + 5, box.top + 7 + dy);
      g.line(box.left + 5, box.top + 7 + dy, box.left + 10, box.top + 2 + dy);
    }
  } else if (check == BST_INDETERMINATE) {
    RECT dot = box;
    InflateRect(&dot, -3, -3);
    g.fill(dot, mark_colour(style, state));
  }
}

void paint_radio_mark(HDC hdc, const RECT& box, ButtonState state, bool checked, VisualStyle style) {
  const bool luna = style == VisualStyle::Luna;
  const bool enabled = state != ButtonState::Disabled;
  GdiScope g(hdc);
  COLORREF border = enabled ? RGB(51, 51, 51) : RGB(204, 204, 204);
  if (luna) border = enabled ? RGB(28, 81, 128) : RGB(202, 200, 187);
  if (enabled && state != ButtonState::Normal) border = luna ? kLunaHot : kAccent;
  SelectObject(hdc, g.pen(border));
  // A pressed or disabled radio gets the grey centre, as the check box does.
  SelectObject(hdc, g.brush(enabled && state != ButtonState::Pressed ? RGB(255, 255, 255) : RGB(240, 240, 240)));
  Ellipse(hdc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    const COLORREF ink = mark_colour(style, state);
    SelectObject(hdc, g.pen(ink));
    SelectObject(hdc, g.brush(ink));
    // The checked dot is inset 3 pixels inside the ring.
    Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
  }
}

}  // namespace plat::toolkit
