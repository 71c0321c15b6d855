// Where the toolkit's message box puts its parts: a white body holding the
// 32 x 32 icon and the text (16-pixel margins, 12 pixels between icon and
// text, the text centred on the icon when shorter), and a grey footer band
// 44 pixels high with the 88 x 26 OK button at its right, 12 pixels in.
#pragma once

#include "windef.h"

namespace plat::toolkit {

struct MessageBoxLayout {
  SIZE client{};
  RECT icon{};  // empty without an icon
  RECT text{};
  RECT footer{};
  RECT button{};
};

inline constexpr int kMessageTextWidth = 360;  // text wraps beyond this
inline constexpr int kMessageMinWidth = 240;

MessageBoxLayout layout_message_box(SIZE text, bool has_icon);

}  // namespace plat::toolkit
