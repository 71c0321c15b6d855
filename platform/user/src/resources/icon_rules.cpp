/*
 * Works on icon resources in little-endian binary form. parse_icon_group reads a group directory
 * into entries, and choose_icon_entry ranks those entries against a requested size and returns the
 * best index. decode_icon_image turns one image's uncompressed bitmap, made of a colour plane and
 * an optional 1-bit mask, into top-down 32-bit ARGB pixels. resize_icon_image then scales those
 * pixels to a target size by nearest sampling.
 */
#include <algorithm>
#include <cstring>

#include "plat/user/resources.h"

namespace plat::user {
namespace {

// Neither reader checks bounds; callers check sizes first.
std::uint32_t u32_at(std::span<const std::uint8_t> d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::uint16_t u16_at(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

constexpr int kMaxIconSide = 256;

}  // namespace

// The header holds reserved 0, type 1 and a count, followed by 14-byte entries. For example, a
// count of 2 needs at least 34 bytes. A side byte of 0 means 256. Bit count, byte size and id sit
// at entry offsets 6, 8 and 12.
std::optional<std::vector<IconDirEntry>> parse_icon_group(std::span<const std::uint8_t> data) {
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 14;
  if (data.size() < kHeader || u16_at(data, 0) != 0 || u16_at(data, 2) != 1) return std::nullopt;
  const std::size_t count = u16_at(data, 4);
  if (count == 0 || data.size() < kHeader + count * kEntry) return std::nullopt;
  std::vector<IconDirEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeader + i * kEntry;
    IconDirEntry e;
    e.width = data[at] == 0 ? 256 : data[at];
    e.height = data[at + 1] == 0 ? 256 : data[at + 1];
    e.bit_count = u16_at(data, at + 6);
    e.bytes = u32_at(data, at + 8);
    e.id = u16_at(data, at + 12);
    entries.push_back(e);
  }
  return entries;
}

// Tuples compare left to right. For a 32 by 32 request with entries 16, 48 and 64 square, 48 wins
// (tier 1, area 2304 under 4096) and 16 falls to tier 2. An entry larger on one side but smaller
// on the other is tier 2. Ties keep the earlier entry, and the result is 0 when the list is empty.
std::size_t choose_icon_entry(std::span<const IconDirEntry> entries, int cx, int cy) {
  // Lower is better: exact, then larger (the closest first), then smaller
  // (the largest first); more colour bits break ties.
  auto score = [&](const IconDirEntry& e) {
    const long area = static_cast<long>(e.width) * e.height;
    long distance;
    int tier;
    if (e.width == cx && e.height == cy) {
      tier = 0;
      distance = 0;
    } else if (e.width >= cx && e.height >= cy) {
      tier = 1;
      distance = area;
    } else {
      tier = 2;
      distance = -area;
    }
    return std::make_tuple(tier, distance, -e.bit_count);
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (score(entries[i]) < score(entries[best])) best = i;
  }
  return best;
}

// The header size must be at least 40 and fit the data. The stored height is twice the image
// height, since the colour plane and the mask are stacked. Only one plane, no compression and 24
// or 32 bits are accepted.
std::optional<display::IconImage> decode_icon_image(std::span<const std::uint8_t> data) {
  if (data.size() < 40) return std::nullopt;
  const std::uint32_t header_size = u32_at(data, 0);
  const auto width = static_cast<std::int32_t>(u32_at(data, 4));
  const auto double_height = static_cast<std::int32_t>(u32_at(data, 8));
  const int planes = u16_at(data, 12);
  const int bits = u16_at(data, 14);
  const std::uint32_t compression = u32_at(data, 16);
  if (header_size < 40 || header_size > data.size() || planes != 1 || compression != 0) return std::nullopt;
  if (bits != 32 && bits != 24) return std::nullopt;
  if (width <= 0 || width > kMaxIconSide || double_height <= 0 || double_height % 2 != 0 ||
      double_height / 2 > kMaxIconSide) {
    return std::nullopt;
  }
  const int height = double_height / 2;
  // Rows are padded to 4 bytes: width 20 at 24 bits gives (480 + 31) / 32 * 4 = 60 bytes, and its
  // mask row gives (20 + 31) / 32 * 4 = 4 bytes.
  const std::size_t colour_stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  const std::size_t mask_stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t colour_at = header_size;
  const std::size_t mask_at = colour_at + colour_stride * height;
  if (mask_at > data.size()) return std::nullopt;
  // A 32-bit image may leave out its mask; a 24-bit one needs it for transparency.
  const bool has_mask = mask_at + mask_stride * height <= data.size();
  if (!has_mask && bits == 24) return std::nullopt;

  display::IconImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = colour_at + colour_stride * (height - 1 - y);  // rows are stored bottom-up
    for (int x = 0; x < width; ++x) {
      const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
      const std::uint32_t b = data[p], g = data[p + 1], r = data[p + 2];
      // 24-bit pixels have no alpha and start opaque.
      const std::uint32_t a = bits == 32 ? data[p + 3] : 0xFF;
      any_alpha = any_alpha || (bits == 32 && a != 0);
      image.pixels[static_cast<std::size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // The mask applies to 24-bit images and to 32-bit ones whose alpha is all zero. A set bit, read
  // from the most significant bit first, makes the pixel fully transparent; a clear bit forces
  // opaque alpha.
  if (has_mask && (bits == 24 || !any_alpha)) {
    for (int y = 0; y < height; ++y) {
      const std::size_t row = mask_at + mask_stride * (height - 1 - y);
      for (int x = 0; x < width; ++x) {
        std::uint32_t& px = image.pixels[static_cast<std::size_t>(y) * width + x];
        const bool transparent = (data[row + x / 8] >> (7 - x % 8)) & 1;
        px = transparent ? 0 : (px | 0xFF000000u);
      }
    }
  }
  return image;
}

// Samples at pixel centres, (2y + 1) * H / (2h): shrinking 32 rows to 16 maps row 0 to 1 and row
// 15 to 31. Equal sizes return a copy, and a zero target size yields empty pixels without any
// division.
display::IconImage resize_icon_image(const display::IconImage& image, int width, int height) {
  if (image.width == width && image.height == height) return image;
  display::IconImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((static_cast<long>(y) * 2 + 1) * image.height / (2L * height));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>((static_cast<long>(x) * 2 + 1) * image.width / (2L * width));
      out.pixels[static_cast<std::size_t>(y) * width + x] = image.pixels[static_cast<std::size_t>(sy) * image.width + sx];
    }
  }
  return out;
}

}  // namespace plat::user
