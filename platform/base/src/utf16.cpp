/*
 * Converts between UTF-8 and UTF-16 one code point at a time: to_utf8 joins surrogate pairs before
 * encoding, to_utf16 decodes each UTF-8 sequence and re-encodes it, and both turn malformed input
 * into U+FFFD. Case-insensitive comparison runs every unit through fold_upper, a fixed set of
 * range rules, and then compares the folded units by numeric value.
 */
#include "plat/utf16.h"

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range checks pick the shortest form: 0xE9 is below 0x800, so it becomes the two bytes 0xC3
// 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Subtracting 0x10000 leaves 20 bits, split ten and ten: U+1F600 becomes 0xF600, giving 0xD83D
    // then 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one UTF-8 sequence starting at text[i]; advances i.
char32_t decode_utf8(std::string_view text, std::size_t& i) {
  // The caller must have i < text.size(); the loop in to_utf16 guarantees it.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    // A stray continuation byte or a lead of 0xF8 and above yields one replacement and consumes
    // only that byte.
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return kReplacement;
    const auto c = static_cast<unsigned char>(text[i]);
    // The offending byte is not consumed, so the next call decodes it as the start of a new
    // sequence.
    if ((c & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  // Rejects overlong forms (0xC0 0x80 decodes to 0, below min 0x80), values past 0x10FFFF and
  // encoded surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

// Linear scan; a non-null text must be NUL-terminated.
std::size_t wide_length(const char16_t* text) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

std::string to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A high unit followed by a low one is combined: 0xD83D 0xDE00 gives 0x1F600.
    if (is_high(c) && i + 1 < text.size() && is_low(text[i + 1])) {
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (is_high(c) || is_low(c)) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  // Each input byte yields at most one output unit (a four-byte sequence yields two), so the
  // reserve is an upper bound.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) append_utf16(out, decode_utf8(text, i));
  return out;
}

char16_t fold_upper(char16_t c) {
  // Within ASCII only a..z change.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0x80) return c;
  // Latin-1: à..þ except ÷.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  // 0xFF maps outside Latin-1, to 0x178.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs upper/lower on even/odd code points (with two runs shifted).
  if (c >= 0x100 && c <= 0x17F) {
    // Example: 0x101 is odd in an odd-lower run and becomes 0x100; 0x13A lies in 0x139..0x148,
    // where the lower case is even, and becomes 0x139; 0x138, 0x149, 0x178 and 0x17F stay
    // unchanged.
    const bool odd_lower = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (odd_lower) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
    return c;
  }
  // Greek.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
  // Cyrillic.
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  // This block maps 80 down, 0x450..0x45F to 0x400..0x40F, unlike the 32-step of 0x430..0x44F.
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  // Fullwidth Latin.
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);
  // Greek skips 0x3C2, which is left as is, and anything outside the listed ranges is returned
  // unchanged.
  return c;
}

std::u16string to_upper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = fold_upper(c);
  return out;
}

int compare_ignore_case(std::u16string_view a, std::u16string_view b) {
  // The first differing folded unit decides by code value; when one string is a prefix of the
  // other, the shorter is less, so "ab" sorts before "ABC".
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = fold_upper(a[i]);
    const char16_t y = fold_upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equal_ignore_case(std::u16string_view a, std::u16string_view b) {
  // The size check short-circuits strings of different lengths before any folding.
  return a.size() == b.size() && compare_ignore_case(a, b) == 0;
}

}  // namespace plat
