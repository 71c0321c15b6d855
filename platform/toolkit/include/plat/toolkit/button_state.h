// The state machine behind AbstractButton, apart from any window: what the
// mouse, the Space key, the focus and enabling do to a button, and which of
// the four painted states it shows.
#pragma once

namespace plat::toolkit {

// The painted states, in the order of the painter's DrawState0..DrawState3.
enum class ButtonState { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };

struct ButtonModel {
  bool enabled = true;
  bool hover = false;       // the mouse is over the button
  bool mouse_down = false;  // the left button went down on it (mouse captured)
  bool key_down = false;    // Space went down while it had the focus
  bool focused = false;
};

enum class ButtonInput {
  MouseMoveInside,
  MouseMoveOutside,  // only seen while captured
  MouseLeave,
  LButtonDown,
  LButtonUpInside,
  LButtonUpOutside,
  SpaceDown,
  SpaceUp,
  SetFocus,
  KillFocus,
  CaptureLost,
  Enable,
  Disable,
};

struct ButtonStep {
  ButtonModel model;
  bool clicked = false;      // send BN_CLICKED
  bool capture = false;      // take the mouse
  bool release = false;      // give the mouse back
  bool track_leave = false;  // ask for WM_MOUSELEAVE
  bool take_focus = false;   // the button takes the keyboard focus
  bool repaint = false;      // the painted state or the focus changed
};

ButtonStep step(const ButtonModel& model, ButtonInput input);

ButtonState painted_state(const ButtonModel& model);

}  // namespace plat::toolkit
