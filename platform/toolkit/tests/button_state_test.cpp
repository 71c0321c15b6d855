// The button state machine: sequences of input and what they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/toolkit/button_state.h"

using namespace plat::toolkit;
using In = ButtonInput;

namespace {

// One table row: the test name, the inputs fed in order from a default ButtonModel, the state
// painted at the end and the clicks expected.
struct Sequence {
  const char* name;
  std::vector<In> inputs;
  ButtonState painted;
  int clicks;
};

class ButtonSequences : public ::testing::TestWithParam<Sequence> {};

}  // namespace

// Feeds each input to step, carrying the returned model forward and adding its clicked flag, then
// compares painted_state of the final model.
TEST_P(ButtonSequences, EndInStateWithClicks) {
  const Sequence& c = GetParam();
  ButtonModel m;
  int clicks = 0;
  for (In in : c.inputs) {
    const ButtonStep s = step(m, in);
    // clicked adds 0 or 1 per step.
    clicks += s.clicked;
    m = s.model;
  }
  EXPECT_EQ(painted_state(m), c.painted);
  EXPECT_EQ(clicks, c.clicks);
}

// A mouse leave while held keeps the press, a lost capture ends it so the later release inside
// does not click, and disabling drops a press so a release after Enable does not click either.
// Each row's name becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonSequences,
    ::testing::Values(
        Sequence{"Fresh", {}, ButtonState::Normal, 0},
        Sequence{"Hover", {In::MouseMoveInside}, ButtonState::Hot, 0},
        Sequence{"HoverThenLeave", {In::MouseMoveInside, In::MouseLeave}, ButtonState::Normal, 0},
        Sequence{"Press", {In::MouseMoveInside, In::LButtonDown}, ButtonState::Pressed, 0},
        Sequence{"Click", {In::MouseMoveInside, In::LButtonDown, In::LButtonUpInside}, ButtonState::Hot, 1},
        Sequence{"DragOutIsNormal", {In::LButtonDown, In::MouseMoveOutside}, ButtonState::Normal, 0},
        Sequence{"DragOutAndBackIsPressed", {In::LButtonDown, In::MouseMoveOutside, In::MouseMoveInside},
                 ButtonState::Pressed, 0},
        Sequence{"ReleaseOutsideNoClick", {In::LButtonDown, In::MouseMoveOutside, In::LButtonUpOutside},
                 ButtonState::Normal, 0},
        Sequence{"LeaveWhileCapturedKeepsPress", {In::LButtonDown, In::MouseLeave}, ButtonState::Pressed, 0},
        Sequence{"UpWithoutDownNoClick", {In::MouseMoveInside, In::LButtonUpInside}, ButtonState::Hot, 0},
        Sequence{"SpaceNeedsFocus", {In::SpaceDown, In::SpaceUp}, ButtonState::Normal, 0},
        Sequence{"SpaceClick", {In::SetFocus, In::SpaceDown, In::SpaceUp}, ButtonState::Normal, 1},
        Sequence{"SpaceHeldIsPressed", {In::SetFocus, In::SpaceDown}, ButtonState::Pressed, 0},
        Sequence{"FocusLostCancelsSpace", {In::SetFocus, In::SpaceDown, In::KillFocus, In::SpaceUp},
                 ButtonState::Normal, 0},
        Sequence{"CaptureLostCancelsPress", {In::LButtonDown, In::CaptureLost, In::LButtonUpInside},
                 ButtonState::Hot, 0},
        Sequence{"Disabled", {In::MouseMoveInside, In::Disable}, ButtonState::Disabled, 0},
        Sequence{"DisabledIgnoresClicks", {In::Disable, In::LButtonDown, In::LButtonUpInside, In::SetFocus,
                                           In::SpaceDown, In::SpaceUp},
                 ButtonState::Disabled, 0},
        Sequence{"DisabledWhilePressedDropsIt", {In::LButtonDown, In::Disable, In::Enable, In::LButtonUpInside},
                 ButtonState::Normal, 0},
        Sequence{"EnabledAgain", {In::Disable, In::Enable, In::MouseMoveInside}, ButtonState::Hot, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the requests step returns beside the model: a press asks for capture, focus and a
// repaint; a release inside asks to release the capture and reports the click.
TEST(ButtonStep, EffectsOfAPressAndRelease) {
  ButtonStep down = step(ButtonModel{}, In::LButtonDown);
  EXPECT_TRUE(down.capture);
  EXPECT_TRUE(down.take_focus);
  EXPECT_TRUE(down.repaint);
  // Starts from the pressed model, so the release counts as a click.
  ButtonStep up = step(down.model, In::LButtonUpInside);
  EXPECT_TRUE(up.release);
  EXPECT_TRUE(up.clicked);
  // A focused button is not asked to take the focus again.
  ButtonModel focused;
  focused.focused = true;
  // take_focus is false when the model already holds the focus.
  EXPECT_FALSE(step(focused, In::LButtonDown).take_focus);
  // Hovering asks once for the leave notice; moving on inside does not repaint.
  ButtonStep enter = step(ButtonModel{}, In::MouseMoveInside);
  EXPECT_TRUE(enter.track_leave);
  // again starts from enter.model, which already records the hover, so no second leave notice is
  // asked for.
  ButtonStep again = step(enter.model, In::MouseMoveInside);
  EXPECT_FALSE(again.track_leave);
  EXPECT_FALSE(again.repaint);
}
