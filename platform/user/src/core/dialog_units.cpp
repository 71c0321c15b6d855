// Dialog-unit arithmetic.
#include "plat/user/dialog_units.h"

#include <cstdint>
#include <limits>

namespace plat::user {

int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t q = p / c;
  const std::int64_t r = p % c;
  // Round half away from zero.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<std::int64_t>(c) : c)) {
    q += ((p < 0) != (c < 0)) ? -1 : 1;
  }
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

BaseUnits base_units(int width_of_alphabet, int text_height) {
  // Average width of the 52 letters, rounded to the nearest pixel.
  return BaseUnits{(width_of_alphabet / 26 + 1) / 2, text_height};
}

RECT dialog_to_pixels(const RECT& u, const BaseUnits& b) {
  return RECT{mul_div(u.left, b.cx, 4), mul_div(u.top, b.cy, 8), mul_div(u.right, b.cx, 4),
              mul_div(u.bottom, b.cy, 8)};
}

}  // namespace plat::user
