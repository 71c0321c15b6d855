// Geometry of the command-button row that the base settings dialog adds in a
// strip below its template's content: right-aligned, equal widths, 7 pixels
// apart. Pure arithmetic on the client size, tested without a window.
#pragma once

#include <string_view>

#include "windef.h"

namespace button_row {

inline constexpr UINT kDefaultWidth = 112;
inline constexpr UINT kGap = 7;
inline constexpr UINT kShrinkStep = 5;
// The fitting loop stops here even when the row still does not fit, so that a
// client area too narrow for any width (or a row of no buttons in one 7 pixels
// wide or less) cannot drive the width through zero and loop for ever.
inline constexpr UINT kMinimumWidth = 12;
inline constexpr int kStripHeight = 53;

// Shrinks `width` by 5 while count x (width + 7) + 7 >= clientWidth, unsigned,
// never below kMinimumWidth.
UINT FitWidth(UINT width, UINT count, UINT clientWidth);

// Rectangle of the button at `index` among `count` shown buttons of `width`,
// in a client rectangle whose left and top are 0.
RECT ButtonRect(const RECT& client, UINT width, UINT count, UINT index);

// Cell height of the button font for the font size class string: exactly "9"
// selects 12 pixels, anything else 16.
int FontHeight(std::u16string_view sizeClass);

}  // namespace button_row
