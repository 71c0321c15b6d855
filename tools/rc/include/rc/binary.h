// Little-endian byte writing and bounds-checked reading for resource layouts.
#pragma once

#include "rc/resource.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// Appends values low byte first: u16 0x1234 gives 34 12, u32 0x11223344 gives 44 33 22 11.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  // NUL-terminated UTF-16.
  void wide(std::u16string_view s) {
    for (char16_t c : s) u16(c);
    u16(0);
  }
  // The sz_Or_Ord field: 0x0000 for none, 0xFFFF + ordinal, or a string.
  void name_or_ordinal(const ResourceId& id) {
    // A non-empty text wins over the ordinal; ordinal 0 writes the single word 0x0000 for none,
    // and ordinal 5 writes FF FF 05 00.
    if (!id.is_ordinal()) {
      wide(id.text);
    } else if (id.ordinal == 0) {
      u16(0);
    } else {
      u16(0xFFFF);
      u16(id.ordinal);
    }
  }
  // Pads with zeros relative to the start of this writer's buffer, so size 10 gains two bytes.
  void align4() {
    while (bytes_.size() % 4 != 0) u8(0);
  }
  std::size_t size() const { return bytes_.size(); }
  // Moves the bytes out, leaving the writer's buffer in a valid but unspecified state.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reading past the end throws std::out_of_range.
class ByteReader {
 public:
  // Only a view is kept, so the bytes must outlive the reader.
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  std::uint16_t u16() {
    // The low byte is read in its own statement so the two reads happen in order.
    const std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::u16string wide() {
    std::u16string s;
    // A string with no zero terminator runs into the bounds check and throws.
    for (char16_t c = u16(); c != 0; c = u16()) s.push_back(c);
    return s;
  }
  ResourceId name_or_ordinal() {
    const std::uint16_t first = u16();
    if (first == 0) return {};
    if (first == 0xFFFF) return ordinal_id(u16());
    // A first unit that is neither 0 nor 0xFFFF is the first character of a name.
    std::u16string s(1, first);
    for (char16_t c = u16(); c != 0; c = u16()) s.push_back(c);
    return ResourceId{0, s};
  }
  // Rounds up with no bounds check, 5 becomes 8; a position past the end throws on the next read.
  void align4() { pos_ = (pos_ + 3) & ~std::size_t{3}; }
  void skip(std::size_t n) {
    need(n);
    pos_ += n;
  }
  std::size_t position() const { return pos_; }

 private:
  void need(std::size_t n) const {
    if (pos_ + n > bytes_.size()) throw std::out_of_range("resource data is truncated");
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace rc
