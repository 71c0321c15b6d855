/*
 * Checks clip_area against a 100x50 surface: each rectangle is cut to that surface, and nullopt
 * comes back when no area remains. Right and bottom are exclusive, so {90,40,500,500} becomes
 * {90,40,100,50} and a rectangle starting at x = 100 is already outside. Empty and inverted
 * rectangles also give nullopt.
 */
#include "plat/display/present_area.h"

#include <gtest/gtest.h>

namespace plat::display {
namespace {

TEST(PresentAreaTest, CutToTheSurface) {
  const struct {
    RECT area;
    std::optional<RECT> expected;
  } cases[] = {
      {{10, 20, 30, 40}, RECT{10, 20, 30, 40}},
      {{-5, -5, 10, 10}, RECT{0, 0, 10, 10}},
      {{90, 40, 500, 500}, RECT{90, 40, 100, 50}},
      {{-100, -100, 1000, 1000}, RECT{0, 0, 100, 50}},
      {{100, 0, 120, 10}, std::nullopt},  // right of the surface
      {{0, 50, 10, 60}, std::nullopt},    // below it
      {{30, 10, 30, 20}, std::nullopt},   // empty
      {{30, 20, 10, 5}, std::nullopt},    // inverted
  };
  for (const auto& c : cases) {
    const std::optional<RECT> got = clip_area(c.area, 100, 50);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.area.left << "," << c.area.top;
    if (!got) continue;
    EXPECT_EQ(got->left, c.expected->left);
    EXPECT_EQ(got->top, c.expected->top);
    EXPECT_EQ(got->right, c.expected->right);
    EXPECT_EQ(got->bottom, c.expected->bottom);
  }
}

}  // namespace
}  // namespace plat::display
