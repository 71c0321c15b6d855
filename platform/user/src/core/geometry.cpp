// Window rectangles and coordinate mapping. A child's rectangle is kept in its
// parent's client coordinates, a top-level's outer rectangle in screen
// coordinates; only captioned top-levels have a (virtual) frame.
#include <algorithm>

#include "errhandlingapi.h"
#include "plat/user/nc_metrics.h"
#include "wm.h"

namespace plat::user {

// Returns the client area in the window's own client coordinates, so left and top are always 0.
// The outer rectangle loses the style's frame first, and client_from_outer never lets the size go
// negative. A WS_CHILD style has no frame, so a child whose rect is {10,20,110,70} gets
// {0,0,100,50}.
RECT client_rect(const Window& w) {
  const RECT c = client_from_outer(w.rect, frame_metrics(w.style, w.ex_style));
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Each child's rect is in its parent's client coordinates, so adding the left and top of every
// window on the way up gives the offset from the root's client origin. A child at (5,5) inside a
// child at (10,20) gives (15,25). The loop stops before the root, so a top-level's own screen
// position is never added. It also stops early if a parent can't be found.
POINT client_origin_in_root(const Window& w) {
  POINT o{0, 0};
  const Window* cur = &w;
  while (cur && cur->parent) {
    o.x += cur->rect.left;
    o.y += cur->rect.top;
    cur = wm().find_quiet(cur->parent);
  }
  return o;
}

// The root's outer screen position plus its frame's left and top inset turn the root-relative
// origin into screen coordinates. For a top-level itself, the root-relative part is (0,0), so this
// is just its client origin on screen. If the root is missing, the result stays root-relative.
POINT client_origin_on_screen(const Window& w) {
  POINT o = client_origin_in_root(w);
  const Window* root = wm().find_quiet(root_of(w.handle));
  if (root) {
    const auto f = frame_metrics(root->style, root->ex_style);
    o.x += root->rect.left + f.left;
    o.y += root->rect.top + f.top;
  }
  return o;
}

// Clips the window's client area, placed in root coordinates, by each ancestor's visible client
// area in turn. Once any level has no overlap, the result is the all-zero rect. Every intersection
// below that is then empty too.
RECT visible_client_in_root(const Window& w) {
  const POINT o = client_origin_in_root(w);
  const RECT c = client_rect(w);
  RECT r{o.x, o.y, o.x + c.right, o.y + c.bottom};
  if (w.parent) {
    if (const Window* p = wm().find_quiet(w.parent)) {
      const RECT pr = visible_client_in_root(*p);
      if (!IntersectRect(&r, &r, &pr)) r = RECT{0, 0, 0, 0};
    }
  }
  return r;
}

// pt is in hwnd's client coordinates. Children are tried in list order, and the first visible one
// whose rect contains pt wins, so the front of the list is the top of the z-order. Right and
// bottom edges are outside, as PtInRect excludes them.
HWND hit_test(HWND hwnd, POINT pt) {
  Window* w = wm().find_quiet(hwnd);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* child = wm().find_quiet(c);
    if (!child || !(child->style & WS_VISIBLE) || !PtInRect(&child->rect, pt)) continue;
    // A disabled child takes the hit away from its descendants, and the parent gets it instead.
    if (!enabled(*child)) return hwnd;
    // Subtracting the child's rect origin gives its client coordinates only when it has no frame.
    return hit_test(c, POINT{pt.x - child->rect.left, pt.y - child->rect.top});
  }
  return hwnd;
}

}  // namespace plat::user

using namespace plat::user;

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = wm().find(hwnd);
  if (!w || !rect) return FALSE;
  // A top-level stores its outer rectangle in screen coordinates already.
  if (!w->parent) {
    *rect = w->rect;
    return TRUE;
  }
  // A child's rectangle is rebuilt from its client origin on screen and its client size, so any
  // frame it has is left out.
  const POINT o = client_origin_on_screen(*w);
  const RECT c = client_rect(*w);
  *rect = RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = wm().find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = client_rect(*w);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  const RECT old = w->rect;
  RECT next = old;
  // Offsetting keeps the old size when SWP_NOSIZE is given. Size and position are applied
  // independently.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&next, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    // Negative widths and heights become 0.
    next.right = next.left + std::max(0, cx);
    next.bottom = next.top + std::max(0, cy);
  }
  // Only children are reordered. A top-level's z-order is left untouched here.
  if (!(flags & SWP_NOZORDER) && w->parent) {
    if (Window* p = wm().find_quiet(w->parent)) {
      auto& sib = p->children;
      // Removing hwnd before reinserting it keeps the sibling list free of duplicates.
      sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
      if (insert_after == HWND_BOTTOM) {
        sib.push_back(hwnd);
      } else if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
        sib.insert(sib.begin(), hwnd);
      } else {
        auto it = std::find(sib.begin(), sib.end(), insert_after);
        // With siblings [A,B,C], moving C after A gives [A,C,B]. An insert_after that isn't a
        // sibling, nullptr included, puts the window on top.
        sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
      }
      if (!(flags & SWP_NOREDRAW)) invalidate(*w, nullptr, true);
    }
  }
  const bool moved = next.left != old.left || next.top != old.top;
  const bool sized = (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
  if (moved || sized) {
    w->rect = next;
    if (w->top) {
      if (sized) {
        resize_surface(*w);
        if (!(flags & SWP_NOREDRAW)) invalidate(*w, nullptr, true);
      }
      // A top-level that moved also has its pop-up placement redone.
      if (moved) place_popup(*w);
    } else if (!(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE)) {
      if (Window* p = wm().find_quiet(w->parent)) {
        RECT area;
        // The union covers both the area the child leaves and the area it now covers, so both
        // repaint in the parent.
        UnionRect(&area, &old, &next);
        invalidate(*p, &area, true);
      }
    }
    // The client size is read before any message goes out, because a WM_MOVE handler can change or
    // destroy the window.
    const RECT c = client_rect(*w);
    // Coordinates are packed as 16-bit words, so -5 goes out as 0xFFFB.
    if (moved) send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(next.left), static_cast<WORD>(next.top)));
    // IsWindow guards against the WM_MOVE handler having destroyed the window.
    if (sized && IsWindow(hwnd)) {
      send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    }
  }
  // A window destroyed by its own WM_MOVE or WM_SIZE handler still counts as a successful call.
  if (!IsWindow(hwnd)) return TRUE;
  // When both show and hide flags are given, the window ends up hidden.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  // Only children are reordered. A top-level is activated instead.
  if (w->parent) return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(hwnd);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = wm().find(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = client_origin_on_screen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = wm().find(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = client_origin_on_screen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null from or to stands for the screen, whose origin is (0,0). The result packs the applied dx
// and dy as two 16-bit words, so a shift of -10 puts 0xFFF6 in the low word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT of{0, 0}, ot{0, 0};
  if (from) {
    Window* w = wm().find(from);
    if (!w) return 0;
    of = client_origin_on_screen(*w);
  }
  if (to) {
    Window* w = wm().find(to);
    if (!w) return 0;
    ot = client_origin_on_screen(*w);
  }
  const LONG dx = of.x - ot.x, dy = of.y - ot.y;
  // With null points, only the packed offset is returned.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The last error is cleared so that a zero result for windows sharing an origin can be told
  // apart from a failed lookup.
  SetLastError(0);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// The menu flag is ignored. The frame depends only on style, through frame_metrics.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD ex_style) {
  if (!rect) return FALSE;
  *rect = outer_from_client(*rect, frame_metrics(style, ex_style));
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// pt is in the parent's client coordinates, and a point outside that area yields null. Unlike
// hit_test, this looks at direct children only and includes hidden and disabled ones.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* w = wm().find(parent);
  if (!w) return nullptr;
  const RECT c = client_rect(*w);
  if (!PtInRect(&c, pt)) return nullptr;
  for (HWND h : w->children) {
    Window* child = wm().find_quiet(h);
    if (child && PtInRect(&child->rect, pt)) return h;
  }
  return parent;
}

HWND WindowFromPoint(POINT pt) {
  auto tops = wm().toplevels();
  // Top-levels are walked from the back of the list, so the last one counts as topmost. Only a
  // window's client area is tested, never its frame.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = wm().find_quiet(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    const POINT o = client_origin_on_screen(*w);
    const RECT c = client_rect(*w);
    const POINT local{pt.x - o.x, pt.y - o.y};
    if (PtInRect(&c, local)) return hit_test(*it, local);
  }
  return nullptr;
}
