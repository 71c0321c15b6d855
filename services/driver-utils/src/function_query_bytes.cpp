/*
 * Decodes a nine-byte query record: a little-endian kind word of 1 yields the little-endian word
 * at offset 4.
 */
#include "driver_utils/function_set.h"

namespace driver_utils {

std::optional<WORD> presence_query_function(std::span<const unsigned char, kQueryBytes> query) {
  auto word_at = [&](std::size_t offset) { return static_cast<WORD>(query[offset] | (query[offset + 1] << 8)); };
  if (word_at(0) != kPresenceQuery) return std::nullopt;
  return word_at(4);
}

}  // namespace driver_utils
