// Splitting an .ico file into resources. The file is ICONDIR (reserved 0,
// type 1, count) and count 16-byte ICONDIRENTRY records (width, height,
// colour count, reserved, planes, bit count, bytes in image, image offset),
// followed by the images. Each image becomes one RT_ICON resource; the group
// becomes an RT_GROUP_ICON resource: the same 6-byte header and 14-byte
// GRPICONDIRENTRY records, whose last field is the RT_ICON ordinal instead of
// the file offset.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace rc {

struct SplitIcon {
  std::vector<std::uint8_t> group;                  // RT_GROUP_ICON data
  std::vector<std::vector<std::uint8_t>> images;    // RT_ICON data, ordinals first_id, first_id + 1, ...
};

// Throws std::invalid_argument for a file that is not a well-formed icon.
SplitIcon split_icon_file(std::span<const std::uint8_t> file, std::uint16_t first_id);

}  // namespace rc
