// The non-client frame the window manager counts around a top-level's client
// area. The display's window manager draws the real frame; the window itself
// is the client area. A captioned top-level has a virtual frame of 2 pixels on
// the left, 22 on the top (caption), 3 on the right and 3 on the bottom, so
// that an outer size of 490 x 369 has a 485 x 344 client area. Child windows
// and uncaptioned pop-ups have no frame.
#pragma once

#include "windef.h"

namespace plat::user {

struct FrameMetrics {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

FrameMetrics frame_metrics(DWORD style, DWORD ex_style);
RECT outer_from_client(const RECT& client, const FrameMetrics& frame);
RECT client_from_outer(const RECT& outer, const FrameMetrics& frame);

}  // namespace plat::user
