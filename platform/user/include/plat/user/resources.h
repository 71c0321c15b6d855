// The rules behind the resource functions, apart from the calls that use
// them: which language a lookup prefers, which image of an icon group fits a
// requested size, and how an icon image's bytes become pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plat/display/backend.h"
#include "plat/user/resource_table.h"
#include "windef.h"

namespace plat::user {

// The language the user interface asks for: that of the thread locale (LC_ALL,
// then LC_MESSAGES, then LANG; English (United States) otherwise).
LANGID ui_language();

// How well a resource in `have` serves a request for `want`: 0 is the exact
// language, larger is worse (see winbase_resources.h for the order).
int language_rank(LANGID have, LANGID want);

// The entries of the program's table (empty when it has none).
std::span<const ResourceEntry> program_resources();

// One GRPICONDIRENTRY of an icon group.
struct IconDirEntry {
  int width = 0;   // 0 in the data means 256
  int height = 0;
  int bit_count = 0;
  DWORD bytes = 0;
  WORD id = 0;
};

// The entries of RT_GROUP_ICON data; nothing when malformed.
std::optional<std::vector<IconDirEntry>> parse_icon_group(std::span<const std::uint8_t> data);

// Index of the image that best serves cx x cy: the exact size, else the
// smallest larger one, else the largest; more colour bits break ties.
std::size_t choose_icon_entry(std::span<const IconDirEntry> entries, int cx, int cy);

// Pixels (0xAARRGGBB, rows top down) of an RT_ICON image: a BITMAPINFOHEADER
// DIB of 32 bits (alpha channel; the AND mask when every alpha is 0) or 24
// bits (AND mask), uncompressed. Nothing for other or malformed data.
std::optional<display::IconImage> decode_icon_image(std::span<const std::uint8_t> data);

// Nearest-neighbour resampling to width x height.
display::IconImage resize_icon_image(const display::IconImage& image, int width, int height);

}  // namespace plat::user
