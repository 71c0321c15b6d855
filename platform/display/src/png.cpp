/*
 * Converts between surfaces of 0x00RRGGBB pixels and PNG bytes through libpng's simplified
 * png_image API. The file functions are thin wrappers over the in-memory ones, and decoding checks
 * the header's size before allocating anything.
 */
#include "plat/display/png.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace plat::display {
namespace {

// A decoded image may not exceed this many pixels (1 GiB of surface).
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;
// Each side is limited as well as the area, so the casts to int hold. For example, 65536×4096 is
// exactly 2^28 pixels and passes, while 65536×8192 does not.
constexpr png_uint_32 kMaxSide = 1u << 16;

// png_image owns libpng's state until png_image_free.
struct ImageGuard {
  png_image& image;
  // Runs on every return, so failed reads and writes also release libpng's state.
  ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::vector<std::uint8_t> encode_png(const gdi::Surface& surface) {
  if (surface.width <= 0 || surface.height <= 0 ||
      surface.pixels.size() != static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height)) {
    return {};
  }
  std::vector<png_byte> rgb(surface.pixels.size() * 3);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    // Bits 16–23 are red, 8–15 green and 0–7 blue, so 0x00FF8000 writes 255, 128, 0.
    const std::uint32_t p = surface.pixels[i];
    rgb[3 * i] = static_cast<png_byte>(p >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(p >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(p);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  ImageGuard guard{image};
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only reports the size needed. The second call writes, after
  // which size holds the number of bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::optional<gdi::Surface> decode_png(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{image};
  // Only the header is read here, so width and height are checked before the pixel buffer is
  // allocated.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      std::uint64_t{image.width} * image.height > kMaxPixels) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  // Transparent pixels are blended onto the white background.
  if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) return std::nullopt;
  gdi::Surface surface;
  surface.resize(static_cast<int>(image.width), static_cast<int>(image.height), 0);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    surface.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return surface;
}

bool write_png(const gdi::Surface& surface, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = encode_png(surface);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream state after close reflects a failed open, write or close.
  return static_cast<bool>(out);
}

std::optional<gdi::Surface> read_png(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read into memory; an empty or unreadable file yields nothing through
  // decode_png.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decode_png(bytes);
}

}  // namespace plat::display
