/*
 * Encodes a string block as each entry's 16-bit length followed by its UTF-16 units, with no
 * terminator. One entry is read back by skipping the earlier entries by their lengths. An index
 * past 15, or bytes that run out, give nullopt.
 */
#include "rc/string_block.h"

#include "rc/binary.h"

namespace rc {

std::vector<std::uint8_t> encode_string_block(const StringBlock& block) {
  ByteWriter w;
  for (const std::u16string& s : block) {
    w.u16(static_cast<std::uint16_t>(s.size()));
    for (char16_t c : s) w.u16(c);
  }
  return w.take();
}

std::optional<std::u16string> string_from_block(std::span<const std::uint8_t> bytes, unsigned index) {
  if (index >= 16) return std::nullopt;
  try {
    ByteReader r(bytes);
    for (unsigned i = 0; i < index; ++i) r.skip(2u * r.u16());
    std::u16string s(r.u16(), u'\0');
    for (char16_t& c : s) c = r.u16();
    return s;
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

}  // namespace rc
