// The virtual frame of captioned top-levels; everything else has none.
#include "plat/user/nc_metrics.h"

#include "winuser.h"

namespace plat::user {

FrameMetrics frame_metrics(DWORD style, DWORD /*ex_style*/) {
  if (style & WS_CHILD) return {};
  if ((style & WS_CAPTION) == WS_CAPTION) return FrameMetrics{2, 22, 3, 3};
  return {};
}

RECT outer_from_client(const RECT& client, const FrameMetrics& f) {
  return RECT{client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}

RECT client_from_outer(const RECT& outer, const FrameMetrics& f) {
  RECT r{outer.left + f.left, outer.top + f.top, outer.right - f.right, outer.bottom - f.bottom};
  // A window smaller than its frame has an empty client area, never a negative one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace plat::user
