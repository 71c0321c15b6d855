// Where a message box puts its icon, its text and its buttons, from the size
// of the text block: a 12-pixel margin all round, the 32 x 32 icon left of the
// text, a row of 75 x 23 buttons 7 pixels apart centred below.
#pragma once

#include <vector>

#include "windef.h"

namespace plat::user {

struct MessageBoxLayout {
  SIZE client{};
  RECT icon{};  // empty without an icon
  RECT text{};
  std::vector<RECT> buttons;
};

constexpr int kMessageBoxTextWidth = 400;  // longest line before wrapping

MessageBoxLayout layout_message_box(SIZE text, int button_count, bool has_icon);

}  // namespace plat::user
