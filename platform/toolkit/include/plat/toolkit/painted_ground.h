// What a control that paints over its parent's own painting knows about the
// pixels under it: the part of its client area the parent has painted since
// the control last drew there. Only there is the colour the control takes
// from under its corner the parent's; anywhere else the old control pixels
// are still on the surface.
#pragma once

#include "windef.h"

namespace plat::toolkit {

// Merges `add` into `into` when the result is still exactly the painted area
// (one contains the other, or they line up edge to edge or overlapping along a
// whole side); returns false, leaving `into` alone, when the bounding box would
// claim pixels neither rectangle covers.
bool merge_exact(RECT& into, const RECT& add);

class PaintedGround {
 public:
  PaintedGround() = default;
  virtual ~PaintedGround() = default;
  PaintedGround(const PaintedGround&) = delete;
  PaintedGround& operator=(const PaintedGround&) = delete;

  // The parent has just painted `area` (client coordinates of the control).
  void ground_painted(const RECT& area);
  // True when every pixel of `update` was painted by the parent since the
  // control last drew.
  bool ground_fresh(const RECT& update) const;
  // The control has drawn over the fresh ground: it is fresh no more.
  void ground_used() { fresh_ = RECT{0, 0, 0, 0}; }

  // Set while the control has its parent repaint under it: a repaint that
  // still finds no fresh ground then must not ask again.
  bool repainting_parent = false;

 private:
  RECT fresh_{0, 0, 0, 0};
};

}  // namespace plat::toolkit
