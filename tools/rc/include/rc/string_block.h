// String tables in the documented RT_STRING layout: strings are grouped in
// blocks of 16; string n lives in block (n / 16) + 1, at index n % 16. A block
// is 16 entries, each a WORD count of UTF-16 units followed by that many units,
// with no terminator; an absent string has count 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rc {

using StringBlock = std::array<std::u16string, 16>;

inline std::uint16_t string_block_id(std::uint16_t string_id) {
  return static_cast<std::uint16_t>(string_id / 16 + 1);
}

std::vector<std::uint8_t> encode_string_block(const StringBlock& block);

// The index-th string of an encoded block, nullopt when the data is truncated.
std::optional<std::u16string> string_from_block(std::span<const std::uint8_t> bytes, unsigned index);

}  // namespace rc
