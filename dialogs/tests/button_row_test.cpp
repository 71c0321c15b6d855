#include "button_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RowCase {
  LONG clientWidth;
  UINT count;
  UINT expectedWidth;
  std::vector<LONG> expectedLefts;
};

class ButtonRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ButtonRow, FitsAndPlacesTheRow) {
  const RowCase& c = GetParam();
  const UINT width = button_row::FitWidth(button_row::kDefaultWidth, c.count, static_cast<UINT>(c.clientWidth));
  EXPECT_EQ(width, c.expectedWidth);
  const RECT client{0, 0, c.clientWidth, 344};
  for (UINT i = 0; i < c.count; ++i) {
    const RECT r = button_row::ButtonRect(client, width, c.count, i);
    EXPECT_EQ(r.left, c.expectedLefts[i]) << "button " << i;
    EXPECT_EQ(r.right - r.left, static_cast<LONG>(width));
    EXPECT_EQ(r.top, 307);
    EXPECT_EQ(r.bottom, 330);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonRow,
    ::testing::Values(RowCase{485, 3, 112, {119, 238, 357}},           // OK, Cancel, Apply
                      RowCase{300, 3, 87, {9, 103, 197}},              // 112 -> 87, 3 x 94 + 7 < 300
                      RowCase{485, 5, 87, {6, 100, 194, 288, 382}}));  // all five buttons

TEST(ButtonRowFit, StopsAtItsFloorWhereNoWidthFits) {
  // Too narrow for three buttons at any width, and a row of none in a 7-pixel
  // client: both would never end (or wrap below zero) without the floor.
  EXPECT_EQ(button_row::FitWidth(112, 3, 20), button_row::kMinimumWidth);
  EXPECT_EQ(button_row::FitWidth(112, 0, 7), button_row::kMinimumWidth);
  EXPECT_EQ(button_row::FitWidth(112, 0, 485), 112u);
}

TEST(ButtonRowFont, OnlyExactlyNineSelectsTheSmallFont) {
  EXPECT_EQ(button_row::FontHeight(u"9"), 12);
  for (const auto* other : {u"8", u"", u"09", u"9 ", u" 9"}) {
    EXPECT_EQ(button_row::FontHeight(other), 16) << "size class must not select 12 px";
  }
}

}  // namespace
