/*
 * Lays out a message box in client pixels: an optional 32-pixel icon at the left margin, the text
 * beside it, both centred on the taller of the two, then a 44-pixel footer with one right-aligned
 * button.
 */
#include "plat/toolkit/message_box_layout.h"

#include <algorithm>

namespace plat::toolkit {

MessageBoxLayout layout_message_box(SIZE text, bool has_icon) {
  constexpr int kMargin = 16, kIcon = 32, kIconGap = 12, kFooter = 44, kButtonW = 88, kButtonH = 26, kInset = 12;
  MessageBoxLayout l;
  const int cx = std::max<LONG>(text.cx, 0), cy = std::max<LONG>(text.cy, 0);
  const int text_left = kMargin + (has_icon ? kIcon + kIconGap : 0);
  // Example: 200x13 text with an icon gives block 32, text top 16+(32-13)/2=25, body 64, button
  // top 73 and client 276x108.
  const int block = std::max(cy, has_icon ? kIcon : 0);
  const int width = std::max({text_left + cx + kMargin, kButtonW + 2 * kInset, kMessageMinWidth});
  const int body = block + 2 * kMargin;
  if (has_icon) l.icon = RECT{kMargin, kMargin + (block - kIcon) / 2, kMargin + kIcon, kMargin + (block - kIcon) / 2 + kIcon};
  const int text_top = kMargin + (block - cy) / 2;
  l.text = RECT{text_left, text_top, text_left + cx, text_top + cy};
  l.footer = RECT{0, body, width, body + kFooter};
  const int button_top = body + (kFooter - kButtonH) / 2;
  l.button = RECT{width - kInset - kButtonW, button_top, width - kInset, button_top + kButtonH};
  l.client = SIZE{width, body + kFooter};
  return l;
}

}  // namespace plat::toolkit
