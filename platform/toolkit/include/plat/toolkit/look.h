// The toolkit's look, as plain painting over GDI: push buttons, check boxes
// and radio buttons in the four button states, under either visual style.
//
// Flat (the visual style off): square faces of one colour, a 1-pixel border,
// the accent colour for the default button, for hot borders and for checked
// marks. Luna (on): faces with rounded corners and a vertical gradient, an
// orange glow when hot, a blue inner line on the default button, green ticks.
// Both grey everything out when disabled.
#pragma once

#include <string_view>

#include "plat/toolkit/button_state.h"
#include "wingdi.h"

namespace plat::toolkit {

enum class VisualStyle { Flat, Luna };

// Colours of one push-button state.
struct FaceColours {
  COLORREF top;     // face at its top edge
  COLORREF bottom;  // face at its bottom edge (== top when flat)
  COLORREF border;
  COLORREF text;
};

inline constexpr COLORREF kAccent = RGB(0, 120, 215);
inline constexpr COLORREF kLunaDefault = RGB(105, 130, 238);
inline constexpr COLORREF kLunaHot = RGB(248, 179, 48);
inline constexpr COLORREF kLunaTick = RGB(33, 161, 33);
inline constexpr COLORREF kFocusInk = RGB(0, 0, 0);

FaceColours face_colours(VisualStyle style, ButtonState state);
// Colour of the tick or dot of a checked mark.
COLORREF mark_colour(VisualStyle style, ButtonState state);

struct PushLook {
  ButtonState state = ButtonState::Normal;
  bool is_default = false;  // BS_DEFPUSHBUTTON
  bool focused = false;
};

// Fills `rect` with the face, draws the border, the caption (in the font
// selected into the DC, one line, centred, `&` prefixes honoured) and, when
// focused, a dotted focus rectangle 3 pixels inside.
void paint_push_button(HDC hdc, const RECT& rect, const PushLook& look, std::u16string_view caption,
                       VisualStyle style);

// The 13 x 13 box of a check box; check is BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE.
void paint_check_mark(HDC hdc, const RECT& box, ButtonState state, int check, VisualStyle style);
// The 12 x 12 circle of a radio button.
void paint_radio_mark(HDC hdc, const RECT& box, ButtonState state, bool checked, VisualStyle style);

// Fills rows of `rect` from `top` to `bottom` colour.
void fill_gradient(HDC hdc, const RECT& rect, COLORREF top, COLORREF bottom);

}  // namespace plat::toolkit

namespace plat::toolkit {

// The icon of a message box type's MB_ICON* bits in a 32 x 32 rectangle:
// MB_ICONEXCLAMATION a yellow triangle with "!", MB_ICONHAND a red disc with
// a white cross, MB_ICONQUESTION / MB_ICONASTERISK a blue disc with "?" / "i".
// Nothing for 0. The colour that fills each shape:
inline constexpr COLORREF kExclamationFill = RGB(255, 185, 0);
inline constexpr COLORREF kHandFill = RGB(232, 17, 35);
inline constexpr COLORREF kQuestionFill = RGB(0, 120, 215);
void paint_message_icon(HDC hdc, const RECT& rect, UINT icon);

}  // namespace plat::toolkit
