#include "plat/toolkit/painted_ground.h"

#include <algorithm>

namespace plat::toolkit {

namespace {

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

bool merge_exact(RECT& into, const RECT& add) {
  if (empty(add) || contains(into, add)) return true;
  if (empty(into) || contains(add, into)) {
    into = add;
    return true;
  }
  const bool same_columns = into.left == add.left && into.right == add.right;
  const bool same_rows = into.top == add.top && into.bottom == add.bottom;
  const bool rows_meet = add.top <= into.bottom && into.top <= add.bottom;
  const bool columns_meet = add.left <= into.right && into.left <= add.right;
  if ((same_columns && rows_meet) || (same_rows && columns_meet)) {
    into = RECT{std::min(into.left, add.left), std::min(into.top, add.top), std::max(into.right, add.right),
                std::max(into.bottom, add.bottom)};
    return true;
  }
  return false;
}

// What cannot be merged exactly is dropped in favour of the newest paint: a
// smaller fresh area only costs the control one more repaint of its parent.
void PaintedGround::ground_painted(const RECT& area) {
  if (!merge_exact(fresh_, area)) fresh_ = area;
}

bool PaintedGround::ground_fresh(const RECT& update) const { return !empty(update) && contains(fresh_, update); }

}  // namespace plat::toolkit
