// Device contexts: their life, saved states, attributes and clipping.
#include <algorithm>
#include <utility>

#include "gdi_state.h"
#include "plat/gdi/surface.h"
#include "wingdi.h"

using plat::gdi::DcAttributes;
using plat::gdi::DcObject;
using plat::gdi::GdiState;
using plat::gdi::Kind;

namespace {

using Lock = std::lock_guard<std::mutex>;

GdiState& state() { return GdiState::instance(); }

}  // namespace

namespace plat::gdi {

// A fresh DC selects the stock black pen, white brush and system font and counts them as selected
// (+1), so DeleteDC's -1 leaves their counts balanced. The clip lives in the attributes, so SaveDC
// and RestoreDC carry it too.
HDC CreateSurfaceDC(Surface& surface, POINT origin, RECT clip) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject dc;
  dc.surface = &surface;
  dc.origin = origin;
  dc.attr.clip = clip;
  dc.attr.pen = st.stock(BLACK_PEN);
  dc.attr.brush = st.stock(WHITE_BRUSH);
  dc.attr.font = st.stock(SYSTEM_FONT);
  st.adjust_selection(dc.attr, +1);
  return static_cast<HDC>(st.add(Kind::Dc, std::move(dc)));
}

// Only clears the surface pointer of matching DCs under the lock; their handles, saved states and
// selections stay until DeleteDC.
void DetachSurface(const Surface& surface) {
  GdiState& st = state();
  Lock lock(st.mutex);
  st.for_each_dc([&](DcObject& dc) {
    if (dc.surface == &surface) dc.surface = nullptr;
  });
}

}  // namespace plat::gdi

BOOL DeleteDC(HDC hdc) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  // Releases the selections of the live attributes and of every saved state, since SaveDC counted
  // each copy separately.
  st.adjust_selection(dc->attr, -1);
  for (const DcAttributes& a : dc->saved) st.adjust_selection(a, -1);
  st.remove(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return 0;
  // The saved copy selects the same objects as the live state, so each gets a second count; the
  // returned level is the new stack depth, 1 for the first save.
  dc->saved.push_back(dc->attr);
  st.adjust_selection(dc->attr, +1);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // Worked: with three saved states, -1 gives level 3 and 2 gives level 2; 0 or anything above 3
  // fails and leaves the DC unchanged.
  const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > depth) return FALSE;
  // Drops the counts of the live state and of every state above the target; the target's own count
  // from SaveDC then stands for the live state. With depth 3 and level 2, attr and saved[2] are
  // released, attr becomes saved[1] and one saved state remains.
  st.adjust_selection(dc->attr, -1);
  for (int i = depth - 1; i >= level; --i) st.adjust_selection(dc->saved[static_cast<std::size_t>(i)], -1);
  dc->attr = dc->saved[static_cast<std::size_t>(level - 1)];
  dc->saved.resize(static_cast<std::size_t>(level - 1));
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return 0;
  switch (index) {
    // A detached DC reports a zero-sized device; depth matches the Surface's 32-bit pixels and
    // resolution is a fixed 96 dpi.
    case HORZRES: return dc->surface != nullptr ? dc->surface->width : 0;
    case VERTRES: return dc->surface != nullptr ? dc->surface->height : 0;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Attributes

namespace {

// The result takes failure's type, so CLR_INVALID keeps a COLORREF return and GDI_ERROR a UINT.
template <typename Fn>
auto with_dc(HDC hdc, auto failure, Fn fn) -> decltype(failure) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  return dc == nullptr ? failure : fn(*dc);
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  // The high byte is masked off before storing, so the getter never returns it set; the previous
  // colour is returned.
  return with_dc(hdc, CLR_INVALID, [&](DcObject& dc) { return std::exchange(dc.attr.bk_color, color & 0x00FFFFFF); });
}
COLORREF GetBkColor(HDC hdc) {
  return with_dc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.attr.bk_color; });
}
int SetBkMode(HDC hdc, int mode) {
  // Any other mode is refused before the DC is looked up and leaves the mode unchanged.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return with_dc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.attr.bk_mode, mode); });
}
int GetBkMode(HDC hdc) {
  return with_dc(hdc, 0, [](DcObject& dc) { return dc.attr.bk_mode; });
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return with_dc(hdc, CLR_INVALID, [&](DcObject& dc) { return std::exchange(dc.attr.text_color, color & 0x00FFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
  return with_dc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.attr.text_color; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  // The value is stored unchecked; GetTextAlign returns exactly what was set.
  return with_dc(hdc, GDI_ERROR, [&](DcObject& dc) { return std::exchange(dc.attr.text_align, align); });
}
UINT GetTextAlign(HDC hdc) {
  return with_dc(hdc, GDI_ERROR, [](DcObject& dc) { return dc.attr.text_align; });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return with_dc(hdc, RGN_ERROR, [&](DcObject& dc) {
    // Computed wide: a far-out logical rectangle must not overflow.
    const auto shift = [](int v, LONG by) {
      // Worked: left = INT_MAX with origin.x = 100 clamps to 2^30 instead of wrapping.
      return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(v) + by, -(1LL << 30), 1LL << 30));
    };
    const RECT r{shift(left, dc.origin.x), shift(top, dc.origin.y), shift(right, dc.origin.x), shift(bottom, dc.origin.y)};
    // The clip only shrinks here; a wider clip comes back only through RestoreDC.
    dc.attr.clip = plat::gdi::intersect(dc.attr.clip, r);
    return plat::gdi::is_empty(dc.attr.clip) ? NULLREGION : SIMPLEREGION;
  });
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  if (lprect == nullptr) return RGN_ERROR;
  return with_dc(hdc, RGN_ERROR, [&](DcObject& dc) {
    // The effective clip is in surface coordinates and is turned back into logical ones: with
    // origin (10, 20), a clip of (10, 20, 110, 70) reports (0, 0, 100, 50).
    const RECT c = plat::gdi::effective_clip(dc.target());
    *lprect = RECT{c.left - dc.origin.x, c.top - dc.origin.y, c.right - dc.origin.x, c.bottom - dc.origin.y};
    return plat::gdi::is_empty(c) ? NULLREGION : SIMPLEREGION;
  });
}
