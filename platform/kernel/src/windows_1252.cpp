#include <array>

#include "plat/kernel/code_page_codec.h"

namespace plat::kernel {
namespace {

// Bytes 0x80-0x9F; the five the code page leaves undefined map to the C1
// control of the same value, both ways. Every other byte is Latin-1.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool to_byte(char16_t unit, char& byte) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    byte = static_cast<char>(unit);
    return true;
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == unit) {
      byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

Encoded encode_1252(std::u16string_view text, std::string_view default_char) {
  Encoded result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char byte = 0;
    if (to_byte(text[i], byte)) {
      result.bytes += byte;
      continue;
    }
    // A surrogate pair is one character: one default character for both units.
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) ++i;
    result.bytes += default_char;
    result.used_default = true;
  }
  return result;
}

Decoded decode_1252(std::string_view bytes) {
  Decoded result;
  result.text.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    result.text += (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
  }
  return result;
}

}  // namespace plat::kernel
