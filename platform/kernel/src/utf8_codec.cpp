/*
 * Converts between UTF-16 and UTF-8 in both directions without ever failing. Ill-formed input
 * becomes U+FFFD and sets the invalid flag in the result.
 */
#include "plat/kernel/code_page_codec.h"

namespace plat::kernel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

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

// A code point above U+FFFF is split into a surrogate pair. For example, U+1F600 minus 0x10000
// gives 0xF600, which becomes 0xD83D (0xD800 + 0x3D) followed by 0xDE00 (0xDC00 + 0x200).
void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Range the second byte of a sequence must fall in, which rules out overlong
// forms, surrogates and values beyond U+10FFFF at the earliest byte.
struct Lead {
  int length;
  unsigned char second_min;
  unsigned char second_max;
};

// E0 needs A0..BF, which excludes overlong 3-byte forms. ED needs 80..9F, which excludes
// surrogates. F0 needs 90..BF, which excludes overlong 4-byte forms. F4 needs 80..8F, which stops
// at U+10FFFF. C0, C1, F5..FF and bare continuation bytes get length 0.
Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Encoded encode_utf8(std::u16string_view text) {
  Encoded result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    char32_t cp = unit;
    // A high and low pair combine into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. A lone surrogate becomes U+FFFD, written as three bytes.
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      cp = kReplacement;
      result.invalid = true;
    }
    append_utf8(result.bytes, cp);
  }
  return result;
}

// An invalid sequence is replaced by one U+FFFD for its longest valid-looking
// start (the "maximal subpart"), so that a cut character costs one replacement.
Decoded decode_utf8(std::string_view bytes) {
  Decoded result;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      result.text += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    Lead lead = lead_of(b);
    // Keeps the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F for length 3 and
    // 0x07 for length 4. For length 0 the value is never used.
    char32_t cp = b & (0xFF >> (lead.length + 1));
    std::size_t used = 1;
    bool complete = lead.length != 0;
    for (int k = 1; complete && k < lead.length; ++k) {
      if (i + k >= bytes.size()) {
        complete = false;
        break;
      }
      auto next = static_cast<unsigned char>(bytes[i + k]);
      unsigned char min = k == 1 ? lead.second_min : 0x80;
      unsigned char max = k == 1 ? lead.second_max : 0xBF;
      // The first byte out of range ends the sequence without being consumed. So E2 82 41 gives
      // one U+FFFD for E2 82 and then 'A', and an invalid lead byte consumes only itself.
      if (next < min || next > max) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
      ++used;
    }
    if (complete) {
      append_utf16(result.text, cp);
    } else {
      result.text += static_cast<char16_t>(kReplacement);
      result.invalid = true;
    }
    i += used;
  }
  return result;
}

}  // namespace plat::kernel
