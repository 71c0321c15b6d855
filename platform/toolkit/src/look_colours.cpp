/*
 * Colour tables for the two visual styles. face_colours gives each button state four face colours,
 * and mark_colour gives the ink of check and radio marks. Any style other than Flat falls through
 * to the second table.
 */
#include "plat/toolkit/look.h"

namespace plat::toolkit {

FaceColours face_colours(VisualStyle style, ButtonState state) {
  if (style == VisualStyle::Flat) {
    switch (state) {
      case ButtonState::Normal: return {RGB(243, 243, 243), RGB(243, 243, 243), RGB(173, 173, 173), RGB(0, 0, 0)};
      case ButtonState::Hot: return {RGB(229, 241, 251), RGB(229, 241, 251), kAccent, RGB(0, 0, 0)};
      case ButtonState::Pressed: return {RGB(204, 228, 247), RGB(204, 228, 247), RGB(0, 84, 153), RGB(0, 0, 0)};
      case ButtonState::Disabled:
        return {RGB(244, 244, 244), RGB(244, 244, 244), RGB(204, 204, 204), RGB(160, 160, 160)};
    }
  }
  switch (state) {
    case ButtonState::Normal: return {RGB(255, 255, 255), RGB(226, 223, 214), RGB(0, 60, 116), RGB(0, 0, 0)};
    case ButtonState::Hot: return {RGB(255, 255, 255), RGB(236, 233, 216), RGB(0, 60, 116), RGB(0, 0, 0)};
    case ButtonState::Pressed: return {RGB(209, 204, 193), RGB(241, 239, 229), RGB(0, 60, 116), RGB(0, 0, 0)};
    case ButtonState::Disabled:
      return {RGB(245, 244, 234), RGB(245, 244, 234), RGB(201, 199, 186), RGB(161, 161, 146)};
  }
  // Reached only for a state outside the enum, giving all-zero colours.
  return {};
}

COLORREF mark_colour(VisualStyle style, ButtonState state) {
  // Disabled marks use the same grey as the fourth colour of the style's disabled row.
  if (state == ButtonState::Disabled) return style == VisualStyle::Flat ? RGB(160, 160, 160) : RGB(161, 161, 146);
  return style == VisualStyle::Flat ? kAccent : kLunaTick;
}

}  // namespace plat::toolkit
