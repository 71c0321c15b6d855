/*
 * Checks icon_property, which flattens icons into one list of width, height, then width times
 * height pixels per image, and leaves out any image whose size is not positive or whose pixel
 * count differs from width times height.
 */
#include "plat/display/icon_property.h"

#include <gtest/gtest.h>

namespace plat::display {
namespace {

TEST(IconPropertyTest, ImagesFollowEachOtherWithTheirSizes) {
  const std::vector<IconImage> icons{
      {2, 1, {0xFF112233, 0x80445566}},
      {1, 2, {0xFFFFFFFF, 0x00000000}},
  };
  const std::vector<std::uint32_t> expected{2, 1, 0xFF112233, 0x80445566, 1, 2, 0xFFFFFFFF, 0x00000000};
  EXPECT_EQ(icon_property(icons), expected);
}

TEST(IconPropertyTest, MalformedImagesAreLeftOut) {
  const std::vector<IconImage> icons{
      {2, 2, {1, 2, 3}},  // one pixel short
      {0, 0, {}},
      {-1, 1, {7}},
      {1, 1, {0xFFABCDEF}},
  };
  const std::vector<std::uint32_t> expected{1, 1, 0xFFABCDEF};
  EXPECT_EQ(icon_property(icons), expected);
}

}  // namespace
}  // namespace plat::display
