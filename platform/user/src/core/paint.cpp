// Update areas, the paint cycle and device contexts. Every window of a
// top-level draws on the top-level's surface: a DC's origin is the window's
// client origin and it is clipped to the window and its ancestors. A parent
// paints under its children, so invalidating a window invalidates the
// children it covers too.
#include <algorithm>

#include "errhandlingapi.h"
#include "plat/user/icon.h"
#include "wm.h"

namespace plat::user {
namespace {

RECT offset(RECT r, POINT o) {
  OffsetRect(&r, o.x, o.y);
  return r;
}

void add_update(Window& w, const RECT& r, bool erase) {
  if (IsRectEmpty(&r)) return;
  UnionRect(&w.update, &w.update, &r);
  w.erase = w.erase || erase;
}

HWND find_paint(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (!IsRectEmpty(&w->update)) return hwnd;
  // Bottom of the z-order first, so that the top child paints last.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (HWND h = find_paint(*it)) return h;
  }
  return nullptr;
}

}  // namespace

void invalidate_tree(Window& w, RECT in_client, bool erase) {
  const RECT c = client_rect(w);
  RECT r;
  if (!IntersectRect(&r, &in_client, &c)) return;
  add_update(w, r, erase);
  for (HWND h : w.children) {
    Window* child = wm().find_quiet(h);
    if (!child) continue;
    RECT overlap;
    if (!IntersectRect(&overlap, &r, &child->rect)) continue;
    OffsetRect(&overlap, -child->rect.left, -child->rect.top);
    invalidate_tree(*child, overlap, erase);
  }
}

void invalidate(Window& w, const RECT* rect, bool erase) { invalidate_tree(w, rect ? *rect : client_rect(w), erase); }

HWND next_paint_window(HWND filter) {
  if (filter) return find_paint(filter);
  for (HWND h : wm().toplevels()) {
    if (HWND p = find_paint(h)) return p;
  }
  return nullptr;
}

void mark_dirty(Window& root, RECT area) {
  if (!root.top) return;
  const RECT whole{0, 0, root.top->surface.width, root.top->surface.height};
  if (!IntersectRect(&area, &area, &whole)) return;
  UnionRect(&root.top->dirty, &root.top->dirty, &area);
}

void present_top(Window& top) {
  if (!top.top || !top.top->backend_id || !(top.style & WS_VISIBLE)) return;
  if (!top.top->dcs.empty()) {
    // A DC kept by the application may have drawn anywhere in its area.
    for (const auto& dc : top.top->dcs) mark_dirty(top, dc.area);
  }
  if (IsRectEmpty(&top.top->dirty)) return;
  const RECT area = top.top->dirty;
  top.top->dirty = RECT{0, 0, 0, 0};
  wm().backend().present(top.top->backend_id, top.top->surface, area);
}

void present_dirty() {
  for (HWND h : wm().toplevels()) {
    if (Window* w = wm().find_quiet(h)) present_top(*w);
  }
}

void resize_surface(Window& top) {
  const RECT c = client_rect(top);
  auto& s = top.top->surface;
  if (s.width == c.right && s.height == c.bottom && !s.pixels.empty()) return;
  s.resize(c.right, c.bottom, gdi::to_pixel(GetSysColor(COLOR_BTNFACE)));
  // DCs handed out before keep drawing on the surface, within its new size.
  for (auto& dc : top.top->dcs) {
    const RECT whole{0, 0, s.width, s.height};
    if (!IntersectRect(&dc.area, &dc.area, &whole)) dc.area = RECT{0, 0, 0, 0};
  }
  if (top.top->backend_id) wm().backend().resize(top.top->backend_id, c.right, c.bottom);
}

// A caption-less pop-up that belongs to a shown window (a tooltip) is put by
// the display next to its owner, where the window manager placed the owner.
const Window* popup_owner(const Window& top) {
  if (!(top.style & WS_POPUP) || (top.style & WS_CAPTION) == WS_CAPTION || !top.owner) return nullptr;
  const Window* owner = wm().find_quiet(root_of(top.owner));
  return owner && owner->top && owner->top->backend_id ? owner : nullptr;
}

// The pop-up's client origin relative to its owner's.
POINT popup_offset(const Window& top, const Window& owner) {
  const POINT at = client_origin_on_screen(top);
  const POINT origin = client_origin_on_screen(owner);
  return POINT{at.x - origin.x, at.y - origin.y};
}

void place_popup(Window& top) {
  if (!top.top || !top.top->backend_id) return;
  if (const Window* owner = popup_owner(top)) {
    const POINT at = popup_offset(top, *owner);
    wm().backend().place(top.top->backend_id, owner->top->backend_id, at.x, at.y);
  }
}

void ensure_backend_window(Window& top) {
  if (!top.top || top.top->backend_id) return;
  display::ToplevelParams params;
  params.title = top.text;
  params.class_name = top.cls ? top.cls->name : std::u16string();
  const RECT c = client_rect(top);
  params.width = std::max<LONG>(1, c.right);
  params.height = std::max<LONG>(1, c.bottom);
  params.dialog = (top.style & WS_CAPTION) == WS_CAPTION;
  params.minimize_box = (top.style & WS_SYSMENU) && (top.style & WS_MINIMIZEBOX);
  params.maximize_box = (top.style & WS_SYSMENU) && (top.style & WS_MAXIMIZEBOX);
  if (const Window* owner = popup_owner(top)) {
    params.popup = true;
    params.anchor = owner->top->backend_id;
    const POINT at = popup_offset(top, *owner);
    params.x = at.x;
    params.y = at.y;
  }
  top.top->backend_id = wm().backend().create(params);
  if (!top.top->icons.empty()) wm().backend().set_icons(top.top->backend_id, top.top->icons);
}

void destroy_dcs(Window& top) {
  if (!top.top) return;
  for (auto& dc : top.top->dcs) DeleteDC(dc.hdc);
  top.top->dcs.clear();
}

HDC window_dc(Window& w, RECT clip_in_client) {
  Window* root = wm().find_quiet(root_of(w.handle));
  if (!root || !root->top) return nullptr;
  const POINT o = client_origin_in_root(w);
  RECT clip = offset(clip_in_client, o);
  const RECT visible = visible_client_in_root(w);
  if (!IntersectRect(&clip, &clip, &visible)) clip = RECT{o.x, o.y, o.x, o.y};
  HDC hdc = gdi::CreateSurfaceDC(root->top->surface, o, clip);
  if (hdc) root->top->dcs.push_back(TopLevel::Dc{hdc, clip});
  return hdc;
}

}  // namespace plat::user

using namespace plat::user;

namespace {

// Takes a DC off its top-level's list; the area it could draw on, or nothing
// when the DC is not one of the window manager's.
std::optional<RECT> take_dc(HWND hwnd, HDC hdc) {
  Window* root = wm().find_quiet(root_of(hwnd));
  if (!root || !root->top) return std::nullopt;
  auto& dcs = root->top->dcs;
  auto it = std::find_if(dcs.begin(), dcs.end(), [&](const TopLevel::Dc& d) { return d.hdc == hdc; });
  if (it == dcs.end()) return std::nullopt;
  const RECT area = it->area;
  dcs.erase(it);
  DeleteDC(hdc);
  mark_dirty(*root, area);
  return area;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND h : wm().toplevels()) InvalidateRect(h, nullptr, erase);
    return TRUE;
  }
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  invalidate(*w, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    return TRUE;
  }
  // The update area is one rectangle: it shrinks only when a side is fully covered.
  RECT& u = w->update;
  if (rect->left <= u.left && rect->right >= u.right) {
    if (rect->top <= u.top && rect->bottom > u.top) u.top = std::min(rect->bottom, u.bottom);
    if (rect->bottom >= u.bottom && rect->top < u.bottom) u.bottom = std::max(rect->top, u.top);
  }
  if (rect->top <= u.top && rect->bottom >= u.bottom) {
    if (rect->left <= u.left && rect->right > u.left) u.left = std::min(rect->right, u.right);
    if (rect->right >= u.right && rect->left < u.right) u.right = std::max(rect->left, u.left);
  }
  if (IsRectEmpty(&u)) {
    u = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return IsRectEmpty(&w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!wm().find(hwnd)) return FALSE;
  // Paints the window and its children now, parent first.
  for (int guard = 0; guard < 10000; ++guard) {
    HWND p = next_paint_window(hwnd);
    if (!p) break;
    Window* w = wm().find_quiet(p);
    const RECT before = w->update;
    send(p, WM_PAINT, 0, 0);
    w = wm().find_quiet(p);
    if (w && EqualRect(&w->update, &before)) ValidateRect(p, nullptr);
  }
  if (Window* root = wm().find_quiet(root_of(hwnd))) present_top(*root);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  Window* w = wm().find(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) invalidate(*w, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  Window* w = wm().find(hwnd);
  if (!w || !paint) return nullptr;
  const RECT area = w->update;
  const bool erase = w->erase;
  w->update = RECT{0, 0, 0, 0};
  w->erase = false;
  HDC hdc = window_dc(*w, area);
  *paint = PAINTSTRUCT{};
  paint->hdc = hdc;
  paint->rcPaint = area;
  paint->fErase = TRUE;
  if (erase && hdc) paint->fErase = send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !wm().find(hwnd)) return FALSE;
  take_dc(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  Window* w = wm().find(hwnd);
  if (!w) return nullptr;
  return window_dc(*w, client_rect(*w));
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!wm().find(hwnd)) return 0;
  if (!take_dc(hwnd, hdc)) return 0;
  // What was drawn outside the paint cycle shows now.
  if (Window* root = wm().find_quiet(root_of(hwnd))) present_top(*root);
  return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!hdc || !rect || IsRectEmpty(rect)) return FALSE;
  // Every other pixel of the border, inverted: drawing it twice removes it.
  auto flip = [&](int x, int y) {
    if (((x + y) & 1) != 0) return;
    const COLORREF c = GetPixel(hdc, x, y);
    if (c == CLR_INVALID) return;
    SetPixel(hdc, x, y, RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
  };
  for (int x = rect->left; x < rect->right; ++x) {
    flip(x, rect->top);
    if (rect->bottom - 1 != rect->top) flip(x, rect->bottom - 1);
  }
  for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
    flip(rect->left, y);
    if (rect->right - 1 != rect->left) flip(rect->right - 1, y);
  }
  return TRUE;
}
