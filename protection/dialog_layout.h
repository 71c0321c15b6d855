// The protection dialog's fixed geometry and the arithmetic of its painting:
// pure values and functions of numbers and strings, so that every rule can be
// checked without a window system.
#pragma once

#include <optional>
#include <string_view>

#include "windef.h"

namespace dialog_layout {

// Outer window size before the base dialog adds its 53-pixel button strip.
inline constexpr int kOuterWidth = 490;
inline constexpr int kOuterHeight = 316;

inline constexpr RECT kHeaderBand{0, 0, 485, 41};
inline constexpr RECT kSensitivityFrame{29, 85, 457, 269};
inline constexpr RECT kBodyBand{0, 42, 485, 291};
inline constexpr RECT kFooterBand{0, 292, 485, 344};
inline constexpr int kHeaderLineY = 41;
inline constexpr int kFooterLineY = 291;
inline constexpr int kLineFromX = -1;
inline constexpr int kLineToX = 485;

inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kBodyColour = 0x00E0DDD7;
inline constexpr COLORREF kHeaderLineColour = 0x006E9C82;
inline constexpr COLORREF kFooterLineColour = 0x00807974;
inline constexpr COLORREF kFrameColour = 0x00807974;
inline constexpr COLORREF kTextColour = 0x00000000;
inline constexpr COLORREF kDimmedTextColour = 0x00B3B1AC;

// Font height and the vertical shift of the group label and the prompt,
// chosen by the font size class string of the current language.
struct FontClass {
  int height;
  int textOffset;
};
FontClass ChooseFontClass(std::u16string_view sizeClass);

// Label and prompt are black only for Enable exactly 1; any other value,
// including a nonzero one that shows the box checked, dims them.
COLORREF LabelTextColour(int enable);

// Top of the header text block of measured height (bottom - top), centred in
// the 41-pixel header band; the division truncates toward zero.
int HeaderTextTop(int measuredTop, int measuredBottom);

// Where the group label and the prompt start.
POINT GroupLabelOrigin(int textOffset);
POINT PromptOrigin(int textOffset);

// The patch of body colour under the group label: the measured text rectangle
// widened by 4 pixels on each side, as high as the text.
RECT LabelPatch(const RECT& measuredLabel);

// The help link: its right edge at x = 470 whatever its text, 5 pixels taller
// than the text.
struct LinkPlacement {
  int left;
  int width;
  int height;
};
LinkPlacement HelpLinkPlacement(int textWidth, int textHeight);

enum class Control { EnableBox, BalloonBox, LowRadio, MidRadio, HighRadio };

// Top-left corner of a control in the full or the compact layout; nothing for
// a control that the layout does not place (the radios in the compact one).
std::optional<POINT> ControlOrigin(Control control, bool compact);

}  // namespace dialog_layout
