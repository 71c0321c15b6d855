/*
 * A pure state machine for a push button. step() applies one input to a ButtonModel and returns
 * the new model with the window effects to carry out: focus, capture, release, leave tracking,
 * repaint and click. painted_state() reduces a model to one of four looks. step() asks for a
 * repaint only when that look or the focus changes.
 */
#include "plat/toolkit/button_state.h"

namespace plat::toolkit {

ButtonState painted_state(const ButtonModel& m) {
  if (!m.enabled) return ButtonState::Disabled;
  // A key press shows pressed wherever the mouse is; a mouse press shows pressed only while the
  // pointer is over the button.
  if (m.key_down || (m.mouse_down && m.hover)) return ButtonState::Pressed;
  if (m.hover && !m.mouse_down) return ButtonState::Hot;
  return ButtonState::Normal;
}

namespace {

// A disabled button reacts to nothing but being enabled again; whatever it
// was doing when it lost its enabling is dropped.
ButtonModel apply(ButtonModel m, ButtonInput input, ButtonStep& s) {
  // Besides Enable, the three inputs let through here only clear flags, which keeps a disabled
  // model in step with the window.
  if (!m.enabled && input != ButtonInput::Enable && input != ButtonInput::KillFocus &&
      input != ButtonInput::CaptureLost && input != ButtonInput::MouseLeave) {
    return m;
  }
  switch (input) {
    case ButtonInput::MouseMoveInside:
      // Leave tracking is requested only on entering; while the button is pressed, capture already
      // delivers every move.
      if (!m.hover && !m.mouse_down) s.track_leave = true;
      m.hover = true;
      break;
    case ButtonInput::MouseMoveOutside: m.hover = false; break;
    case ButtonInput::MouseLeave:
      // While captured the button still follows the mouse through its moves.
      if (!m.mouse_down) m.hover = false;
      break;
    case ButtonInput::LButtonDown:
      m.hover = true;
      m.mouse_down = true;
      s.capture = true;
      // Focus is requested only when the button lacks it.
      s.take_focus = !m.focused;
      break;
    case ButtonInput::LButtonUpInside:
    case ButtonInput::LButtonUpOutside:
      // A release without a press here is ignored.
      if (!m.mouse_down) break;
      m.mouse_down = false;
      s.release = true;
      // A click happens only on a release inside. Tracking is requested again because the pointer
      // is over a button that is no longer captured.
      m.hover = input == ButtonInput::LButtonUpInside;
      s.clicked = m.hover;
      if (m.hover) s.track_leave = true;
      break;
    case ButtonInput::SpaceDown:
      // Space presses only with focus, and SpaceUp clicks only after such a press.
      if (m.focused) m.key_down = true;
      break;
    case ButtonInput::SpaceUp:
      if (!m.key_down) break;
      m.key_down = false;
      s.clicked = true;
      break;
    case ButtonInput::SetFocus: m.focused = true; break;
    case ButtonInput::KillFocus:
      m.focused = false;
      m.key_down = false;
      break;
    case ButtonInput::CaptureLost: m.mouse_down = false; break;
    case ButtonInput::Enable: m.enabled = true; break;
    case ButtonInput::Disable:
      if (m.mouse_down) s.release = true;
      // Everything but focus is reset.
      m = ButtonModel{false, false, false, false, m.focused};
      break;
  }
  return m;
}

}  // namespace

ButtonStep step(const ButtonModel& model, ButtonInput input) {
  ButtonStep s;
  s.model = apply(model, input, s);
  // For example, MouseMoveInside on a pressed, hovered button goes from Pressed to Pressed with
  // focus unchanged, so no repaint is needed.
  s.repaint = painted_state(s.model) != painted_state(model) || s.model.focused != model.focused;
  return s;
}

}  // namespace plat::toolkit
