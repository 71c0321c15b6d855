/*
 * Checks the dialog layout arithmetic with plain numbers and no windows. It covers the font class
 * and the text origins it shifts, header centring, label colour, the label patch against the
 * frame, the help link's right edge, control origins in both layouts and the band and line rows.
 */
#include "dialog_layout.h"

#include <gtest/gtest.h>

namespace {

using dialog_layout::Control;

// Label y is 80 plus the offset and prompt y is 105 plus the offset, so only "9" keeps 80 and 105,
// while every other string gives 76 and 101.
TEST(DialogLayout, FontClassAndTextPositionsFollowTheSizeClassString) {
  struct Case {
    const char16_t* sizeClass;
    int height;
    int labelTop;
    int promptTop;
  };
  const Case cases[] = {
      {u"9", 12, 80, 105}, {u"8", 16, 76, 101}, {u"", 16, 76, 101},
      {u"09", 16, 76, 101}, {u"9 ", 16, 76, 101},
  };
  for (const auto& c : cases) {
    const auto font = dialog_layout::ChooseFontClass(c.sizeClass);
    EXPECT_EQ(font.height, c.height);
    EXPECT_EQ(dialog_layout::GroupLabelOrigin(font.textOffset).y, c.labelTop);
    EXPECT_EQ(dialog_layout::GroupLabelOrigin(font.textOffset).x, 49);
    EXPECT_EQ(dialog_layout::PromptOrigin(font.textOffset).y, c.promptTop);
    EXPECT_EQ(dialog_layout::PromptOrigin(font.textOffset).x, 46);
  }
}

TEST(DialogLayout, HeaderIsCentredWithTruncationTowardZero) {
  // (0 - 48 + 41) / 2 is -7 / 2, which C++ truncates to -3.
  EXPECT_EQ(dialog_layout::HeaderTextTop(0, 32), 4);
  EXPECT_EQ(dialog_layout::HeaderTextTop(0, 12), 14);
  EXPECT_EQ(dialog_layout::HeaderTextTop(0, 48), -3);  // not -4
}

TEST(DialogLayout, OnlyEnableOneDrawsBlackText) {
  EXPECT_EQ(dialog_layout::LabelTextColour(1), 0x00000000u);
  // 2 and -1 are nonzero yet still dimmed, because only exactly 1 counts.
  for (int enable : {0, 2, 5, -1}) EXPECT_EQ(dialog_layout::LabelTextColour(enable), 0x00B3B1ACu) << enable;
}

TEST(DialogLayout, LabelPatchIsFourPixelsWiderOnEachSideAndCoversTheFrameTop) {
  for (int offset : {0, -4}) {
    const POINT origin = dialog_layout::GroupLabelOrigin(offset);
    // The text height is 12 or 16, matching the two font classes.
    const RECT measured{origin.x, origin.y, origin.x + 120, origin.y + (offset == 0 ? 12 : 16)};
    const RECT patch = dialog_layout::LabelPatch(measured);
    // The label's x does not depend on the offset, so the patch starts at 49 - 4 = 45 in both
    // cases.
    EXPECT_EQ(patch.left, 45);
    EXPECT_EQ(patch.right, 49 + 120 + 4);
    EXPECT_EQ(patch.top, measured.top);
    EXPECT_EQ(patch.bottom, measured.bottom);
    // The frame's top row lies inside the patch, so the label breaks the line.
    EXPECT_LE(patch.top, dialog_layout::kSensitivityFrame.top);
    EXPECT_GT(patch.bottom, dialog_layout::kSensitivityFrame.top);
  }
}

TEST(DialogLayout, HelpLinkEndsAt470) {
  for (int width : {1, 27, 300}) {
    const auto link = dialog_layout::HelpLinkPlacement(width, 16);
    EXPECT_EQ(link.left + link.width, 470);
    // 16 plus the fixed 5 pixels.
    EXPECT_EQ(link.height, 21);
  }
}

TEST(DialogLayout, ControlPositionsOfBothLayouts) {
  struct Case {
    Control control;
    std::optional<POINT> full;
    std::optional<POINT> compact;
  };
  const Case cases[] = {
      {Control::EnableBox, POINT{28, 54}, POINT{28, 54}},
      {Control::BalloonBox, POINT{42, 238}, POINT{28, 78}},
      {Control::LowRadio, POINT{61, 144}, std::nullopt},
      {Control::MidRadio, POINT{61, 172}, std::nullopt},
      {Control::HighRadio, POINT{61, 200}, std::nullopt},
  };
  for (const auto& c : cases) {
    for (bool compact : {false, true}) {
      const auto expected = compact ? c.compact : c.full;
      const auto got = dialog_layout::ControlOrigin(c.control, compact);
      // Asserting here means a nullopt is never dereferenced below.
      ASSERT_EQ(got.has_value(), expected.has_value());
      if (got) {
        EXPECT_EQ(got->x, expected->x);
        EXPECT_EQ(got->y, expected->y);
      }
    }
  }
}

// With bottom edges exclusive, as RECT fills treat them, the header fills rows 0–40, the line
// takes row 41, the body fills 42–290, the line takes 291 and the footer starts at 292.
TEST(DialogLayout, BandsAndLinesLeaveExactlyTheLineRowsUnfilled) {
  EXPECT_EQ(dialog_layout::kHeaderBand.bottom, dialog_layout::kHeaderLineY);
  EXPECT_EQ(dialog_layout::kBodyBand.top, dialog_layout::kHeaderLineY + 1);
  EXPECT_EQ(dialog_layout::kBodyBand.bottom, dialog_layout::kFooterLineY);
  EXPECT_EQ(dialog_layout::kFooterBand.top, dialog_layout::kFooterLineY + 1);
  EXPECT_EQ(dialog_layout::kFooterBand.bottom, 344);
}

}  // namespace
