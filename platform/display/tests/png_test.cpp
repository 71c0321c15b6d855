/*
 * Tests the PNG encoder and decoder on gdi::Surface values. It covers in-memory round trips at
 * three sizes, the dropping of each pixel's unused top byte, refusal of malformed input on both
 * sides, and file round trips through write_png and read_png in a temporary directory.
 */
#include "plat/display/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plat/testing/temp_machine_root.h"

namespace plat::display {
namespace {

// Fills a surface with a position-dependent 0x00RRGGBB pattern, so a swapped, shifted or lost
// pixel breaks the comparison; pixel (1,1) is 37<<16 | 91<<8 | 0 = 0x255B00.
gdi::Surface pattern(int width, int height) {
  gdi::Surface s;
  s.resize(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      s.pixels[static_cast<std::size_t>(y * width + x)] =
          (static_cast<std::uint32_t>(x * 37 & 0xFF) << 16) | (static_cast<std::uint32_t>(y * 91 & 0xFF) << 8) |
          static_cast<std::uint32_t>((x ^ y) & 0xFF);
    }
  }
  return s;
}

TEST(PngTest, RoundTripKeepsEveryPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{64, 65}}) {
    const gdi::Surface in = pattern(w, h);
    const std::vector<std::uint8_t> bytes = encode_png(in);
    ASSERT_GT(bytes.size(), 8u);
    // The second byte of a PNG signature is 'P', a quick check that the output is PNG at all.
    EXPECT_EQ(bytes[1], 'P');
    const std::optional<gdi::Surface> out = decode_png(bytes);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, w);
    EXPECT_EQ(out->height, h);
    EXPECT_EQ(out->pixels, in.pixels);
  }
}

TEST(PngTest, TheUnusedTopByteDoesNotReachTheImage) {
  gdi::Surface in;
  in.resize(2, 1, 0);
  in.pixels = {0xAB102030, 0xFF405060};
  const std::optional<gdi::Surface> out = decode_png(encode_png(in));
  ASSERT_TRUE(out);
  // Only the low 24 bits survive, so 0xAB102030 comes back as 0x102030 whatever the top byte held.
  EXPECT_EQ(out->pixels, (std::vector<std::uint32_t>{0x102030, 0x405060}));
}

TEST(PngTest, BadInputGivesNothing) {
  gdi::Surface empty;
  EXPECT_TRUE(encode_png(empty).empty());
  gdi::Surface short_pixels;
  short_pixels.width = 4;
  short_pixels.height = 4;
  // Three pixels for a 4x4 surface, fewer than width*height, must give an empty result.
  short_pixels.pixels.resize(3);
  EXPECT_TRUE(encode_png(short_pixels).empty());

  std::vector<std::uint8_t> bytes = encode_png(pattern(16, 16));
  // An empty buffer, a bare signature prefix, the first half of a valid file and 100 filler bytes
  // must each decode to nothing.
  const std::vector<std::vector<std::uint8_t>> broken{
      {},
      {0x89, 'P', 'N', 'G'},
      std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)),
      std::vector<std::uint8_t>(100, 0x42),
  };
  for (const auto& b : broken) EXPECT_FALSE(decode_png(b)) << b.size() << " bytes";
}

TEST(PngTest, FileRoundTrip) {
  testing::TempMachineRoot dir;
  const std::filesystem::path path = dir.path() / "frame.png";
  const gdi::Surface in = pattern(33, 17);
  ASSERT_TRUE(write_png(in, path));
  const std::optional<gdi::Surface> out = read_png(path);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->pixels, in.pixels);
  EXPECT_FALSE(read_png(dir.path() / "missing.png"));
  // write_png does not create a missing parent directory; it reports false instead.
  EXPECT_FALSE(write_png(in, dir.path() / "no-such-dir" / "frame.png"));
}

}  // namespace
}  // namespace plat::display
