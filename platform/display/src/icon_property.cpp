/*
 * Flattens icons as width, height, then pixels, one icon after another. Icons with a non-positive
 * side, or with a pixel count other than width × height, are skipped, so no valid icon gives an
 * empty list.
 */
#include "plat/display/icon_property.h"

namespace plat::display {

std::vector<std::uint32_t> icon_property(std::span<const IconImage> icons) {
  std::vector<std::uint32_t> out;
  for (const IconImage& icon : icons) {
    if (icon.width <= 0 || icon.height <= 0) continue;
    const auto count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.pixels.size() != count) continue;
    out.push_back(static_cast<std::uint32_t>(icon.width));
    out.push_back(static_cast<std::uint32_t>(icon.height));
    out.insert(out.end(), icon.pixels.begin(), icon.pixels.end());
  }
  return out;
}

}  // namespace plat::display
