// Text rules of DrawTextW that need no font: splitting into lines, mnemonic
// prefixes, word wrapping against a measuring function, and where a block of
// lines goes in its rectangle.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace plat::gdi {

// Lines of a text: "\r\n", "\n" and "\r" each end a line; a break at the very
// end does not open an empty last line. With `single_line` the breaks are
// dropped and the text is one line.
std::vector<std::u16string> split_lines(std::u16string_view text, bool single_line);

// A line after "&" processing: "&x" shows x and marks it, "&&" shows one "&",
// a lone "&" at the end shows nothing.
struct PrefixedLine {
  std::u16string text;
  std::vector<std::size_t> marked;  // indices into text of the characters to underline
};
PrefixedLine strip_prefixes(std::u16string_view line);

// Breaks a line at spaces so that each piece measures at most `max_width`; a
// word wider than that stays whole on its own line. Spaces at a break are
// dropped.
std::vector<std::u16string> wrap_line(std::u16string_view line, int max_width,
                                      const std::function<int(std::u16string_view)>& measure);

// Top of a block of height `block_h` in `rect`: top, centred (integer division
// toward zero, as the platform does) or at the bottom.
int block_top(const RECT& rect, int block_h, UINT format);
// Left edge of a line of width `line_w` in `rect` for DT_LEFT/DT_CENTER/DT_RIGHT.
int line_left(const RECT& rect, int line_w, UINT format);

}  // namespace plat::gdi
