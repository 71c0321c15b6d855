/*
 * Converts pixels between surfaces and X images. When the image already stores 32-bit
 * little-endian 0xRRGGBB on a little-endian host, both directions copy a row at a time with
 * memcpy. Otherwise they go pixel by pixel through XPutPixel or XGetPixel, scaling each 8-bit
 * channel to or from the width and place of the image's mask.
 */
#include "x11_pixels.h"

#include <bit>
#include <cstring>

namespace plat::display::x11 {
namespace {

// A 32-bit little-endian image with 0xRRGGBB masks holds surface pixels as they are.
bool same_layout(const XImage& image) {
  // The host check matters too, because memcpy moves the surface's native uint32 bytes unchanged.
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF && std::endian::native == std::endian::little;
}

unsigned long scale_in(std::uint32_t channel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // Keeps the top bits of the 8-bit channel: for the 5-bit mask 0xF800, 0xFF >> 3 = 31, shifted by
  // 11 gives 0xF800; a 10-bit mask shifts left instead, 0xFF to 0x3FC.
  const unsigned long value = bits >= 8 ? (channel << (bits - 8)) : (channel >> (8 - bits));
  return (value << shift) & mask;
}

std::uint32_t scale_out(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  // Wider channels keep their top 8 bits, so a 10-bit 0x3FF gives 0xFF.
  if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
  // Spread a narrow channel over 8 bits (0b11111 -> 0xFF).
  return static_cast<std::uint32_t>((value * 255) / ((1ul << bits) - 1));
}

}  // namespace

void copy_to_image(const gdi::Surface& surface, RECT area, XImage& image) {
  const auto width = static_cast<std::size_t>(area.right - area.left);
  for (LONG y = area.top; y < area.bottom; ++y) {
    // Surface rows are surface.width pixels apart, while image rows are bytes_per_line bytes
    // apart.
    const std::uint32_t* src =
        surface.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width) + area.left;
    if (same_layout(image)) {
      char* dst = image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line + area.left * 4;
      std::memcpy(dst, src, width * 4);
      continue;
    }
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint32_t p = src[i];
      const unsigned long pixel = scale_in((p >> 16) & 0xFF, image.red_mask) |
                                  scale_in((p >> 8) & 0xFF, image.green_mask) | scale_in(p & 0xFF, image.blue_mask);
      XPutPixel(&image, area.left + static_cast<int>(i), y, pixel);
    }
  }
}

gdi::Surface image_to_surface(XImage& image) {
  gdi::Surface surface;
  surface.resize(image.width, image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* dst = surface.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    if (same_layout(image)) {
      std::memcpy(dst, image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line,
                  static_cast<std::size_t>(image.width) * 4);
      // Clears the fourth byte the image may carry, so the surface holds 0x00RRGGBB.
      for (int x = 0; x < image.width; ++x) dst[x] &= 0xFFFFFF;
      continue;
    }
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(&image, x, y);
      dst[x] = (scale_out(pixel, image.red_mask) << 16) | (scale_out(pixel, image.green_mask) << 8) |
               scale_out(pixel, image.blue_mask);
    }
  }
  return surface;
}

}  // namespace plat::display::x11
