/*
 * Button-row arithmetic: FitWidth narrows the button width in steps, ButtonRect places buttons
 * right-aligned, and FontHeight picks the font cell height.
 */
#include "button_row.h"

namespace button_row {

UINT FitWidth(UINT width, UINT count, UINT clientWidth) {
  while (count * (width + kGap) + kGap >= clientWidth && width >= kMinimumWidth + kShrinkStep) {
    width -= kShrinkStep;
  }
  return width;
}

RECT ButtonRect(const RECT& client, UINT width, UINT count, UINT index) {
  const LONG step = static_cast<LONG>(width + kGap);
  // Counted back from the right edge with a 9-pixel margin. For 485, 112, 3 and index 0: 485 - 3 x
  // 119 - 9 = 119.
  const LONG left = client.right - static_cast<LONG>(count - index) * step - 9;
  return RECT{left, client.bottom - 37, left + static_cast<LONG>(width), client.bottom - 14};
}

int FontHeight(std::u16string_view sizeClass) { return sizeClass == u"9" ? 12 : 16; }

}  // namespace button_row
