/*
 * Implements the DrawTextW rules that need no font. split_lines and strip_prefixes work on UTF-16
 * units, wrap_line gets widths from the caller's measuring function, and block_top and line_left
 * place a block and each line in the rectangle. DrawTextW calls them as split, wrap, strip, then
 * place.
 */
#include "text_layout.h"

#include "wingdi.h"

namespace plat::gdi {

std::vector<std::u16string> split_lines(std::u16string_view text, bool single_line) {
  std::vector<std::u16string> lines;
  if (single_line) {
    std::u16string one;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') one.push_back(c);
    lines.push_back(std::move(one));
    return lines;
  }
  std::u16string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The last line is kept only if it has text or is the only one: a\nb\n gives a and b, empty text
  // one empty line.
  if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
  return lines;
}

PrefixedLine strip_prefixes(std::u16string_view line) {
  PrefixedLine out;
  out.text.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != u'&') {
      out.text.push_back(line[i]);
      continue;
    }
    if (i + 1 >= line.size()) break;  // a trailing "&" marks nothing
    ++i;
    // The index is the character's position in the output, taken before it is pushed: Sa&ve gives
    // Save marked at 2.
    if (line[i] != u'&') out.marked.push_back(out.text.size());
    out.text.push_back(line[i]);
  }
  return out;
}

std::vector<std::u16string> wrap_line(std::u16string_view line, int max_width,
                                      const std::function<int(std::u16string_view)>& measure) {
  // The end of the word that starts at or after `from`: the next space after a
  // non-space, or the end of the line.
  const auto word_end = [&](std::size_t from) {
    while (from < line.size() && line[from] == u' ') ++from;
    const std::size_t space = line.find(u' ', from);
    return space == std::u16string_view::npos ? line.size() : space;
  };
  std::vector<std::u16string> out;
  std::size_t pos = 0;
  do {
    // The piece grows word by word while it still fits: ab cd ef at one pixel per character and
    // max_width 5 gives ab cd (5) and ef, since ab cd ef measures 8.
    std::size_t end = word_end(pos);  // at least one word per line
    while (end < line.size()) {
      const std::size_t next = word_end(end);
      if (measure(line.substr(pos, next - pos)) > max_width) break;
      end = next;
    }
    out.emplace_back(line.substr(pos, end - pos));
    pos = end;
    while (pos < line.size() && line[pos] == u' ') ++pos;  // spaces at a break are dropped
  } while (pos < line.size());
  return out;
}

int block_top(const RECT& rect, int block_h, UINT format) {
  if ((format & DT_SINGLELINE) == 0) return rect.top;
  if (format & DT_VCENTER) return rect.top + (rect.bottom - rect.top - block_h) / 2;
  if (format & DT_BOTTOM) return rect.bottom - block_h;
  return rect.top;
}

int line_left(const RECT& rect, int line_w, UINT format) {
  // With both flags set, DT_CENTER wins because it is tested first.
  if (format & DT_CENTER) return rect.left + (rect.right - rect.left - line_w) / 2;
  if (format & DT_RIGHT) return rect.right - line_w;
  return rect.left;
}

}  // namespace plat::gdi
