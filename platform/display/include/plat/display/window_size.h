// The sizes a top-level can have: X sizes are 16-bit and never zero; the
// headless display keeps to the same so that both behave alike.
#pragma once

#include <algorithm>

namespace plat::display {

constexpr int kMaxWindowSide = 32767;

constexpr int clamp_side(int side) { return std::clamp(side, 1, kMaxWindowSide); }

}  // namespace plat::display
