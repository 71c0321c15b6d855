/*
 * Draws the message box icon for the exclamation, hand, question and asterisk types from plain GDI
 * shapes placed at fixed offsets in r. Pens, brushes and DC selections go through a GdiScope, so
 * they are undone on return. Any other icon value draws nothing.
 */
#include "gdi_scope.h"
#include "plat/toolkit/look.h"
#include "winuser.h"

namespace plat::toolkit {

namespace {

// A filled rectangle given by origin and size rather than by edges.
void bar(GdiScope& g, int x, int y, int w, int h, COLORREF c) { g.fill(RECT{x, y, x + w, y + h}, c); }

}  // namespace

void paint_message_icon(HDC hdc, const RECT& r, UINT icon) {
  GdiScope g(hdc);
  const int cx = (r.left + r.right) / 2;
  const COLORREF white = RGB(255, 255, 255);
  // Only the icon bits count; the other flags of the type are masked off.
  switch (icon & MB_ICONMASK) {
    case MB_ICONEXCLAMATION: {
      SelectObject(hdc, g.pen(RGB(176, 120, 0)));
      SelectObject(hdc, g.brush(kExclamationFill));
      const POINT tri[3] = {{cx, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left + 1, r.bottom - 2}};
      Polygon(hdc, tri, 3);
      bar(g, cx - 2, r.top + 10, 4, 12, RGB(0, 0, 0));
      bar(g, cx - 2, r.top + 24, 4, 4, RGB(0, 0, 0));
      break;
    }
    case MB_ICONHAND: {
      SelectObject(hdc, g.pen(kHandFill));
      SelectObject(hdc, g.brush(kHandFill));
      Ellipse(hdc, r.left, r.top, r.right, r.bottom);
      SelectObject(hdc, g.pen(white));
      // Three one-pixel lines side by side make each stroke of the cross three pixels wide.
      for (int d = -1; d <= 1; ++d) {
        g.line(r.left + 10 + d, r.top + 10, r.right - 10 + d, r.bottom - 10);
        g.line(r.right - 11 + d, r.top + 10, r.left + 9 + d, r.bottom - 10);
      }
      break;
    }
    case MB_ICONQUESTION:
    case MB_ICONASTERISK: {
      SelectObject(hdc, g.pen(kQuestionFill));
      SelectObject(hdc, g.brush(kQuestionFill));
      Ellipse(hdc, r.left, r.top, r.right, r.bottom);
      // Both share the filled disc; the asterisk gets a dot over a bar, the question a hook built
      // from bars.
      if ((icon & MB_ICONMASK) == MB_ICONASTERISK) {
        bar(g, cx - 2, r.top + 7, 4, 4, white);
        bar(g, cx - 2, r.top + 13, 4, 12, white);
      } else {
        bar(g, cx - 6, r.top + 7, 12, 3, white);
        bar(g, cx + 4, r.top + 7, 3, 8, white);
        bar(g, cx - 2, r.top + 14, 8, 3, white);
        bar(g, cx - 2, r.top + 14, 3, 6, white);
        bar(g, cx - 2, r.top + 22, 3, 3, white);
      }
      break;
    }
    default: break;
  }
}

}  // namespace plat::toolkit
