/*
 * Builds, parses, compares and prints SIDs held as byte vectors. The layout is: revision 1, the
 * sub-authority count, a 6-byte big-endian authority, then each sub-authority as 32-bit
 * little-endian. Every reader goes through sid_length, which returns 0 for anything malformed or
 * truncated, so zero means invalid throughout.
 */
#include "plat/kernel/sid.h"

#include <algorithm>
#include <charconv>

namespace plat::kernel {

namespace {

std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void append_le32(SidBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t authority_of(std::span<const std::uint8_t> sid) {
  std::uint64_t value = 0;
  // The authority is big-endian even though the sub-authorities are little-endian: bytes 00 00 00
  // 00 00 05 give 5.
  for (int i = 0; i < 6; ++i) value = (value << 8) | sid[2 + i];
  return value;
}

}  // namespace

// The result holds 8 + 4n bytes. For example, world_sid gives 01 01 00 00 00 00 00 01 00 00 00 00,
// which sid_to_string prints as "S-1-1-0".
SidBytes make_sid(std::uint64_t authority, std::span<const std::uint32_t> sub_authorities) {
  SidBytes out;
  out.reserve(sid_length_for(sub_authorities.size()));
  out.push_back(1);
  out.push_back(static_cast<std::uint8_t>(sub_authorities.size()));
  for (int i = 5; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(authority >> (8 * i)));
  for (std::uint32_t sub : sub_authorities) append_le32(out, sub);
  return out;
}

std::size_t sid_length(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSidHeaderSize || bytes[0] != 1 || bytes[1] > kMaxSubAuthorities) return 0;
  std::size_t length = sid_length_for(bytes[1]);
  // A count that declares more bytes than the span holds yields 0, so a truncated buffer is never
  // read past its end.
  return length <= bytes.size() ? length : 0;
}

bool is_valid_sid(std::span<const std::uint8_t> bytes) { return sid_length(bytes) != 0; }

bool equal_sid(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  std::size_t la = sid_length(a);
  std::size_t lb = sid_length(b);
  // Only the declared length is compared, and trailing bytes are ignored. An invalid SID never
  // equals anything, not even itself.
  return la != 0 && la == lb && std::equal(a.begin(), a.begin() + la, b.begin());
}

// "S-1-5-32-544" becomes the numbers {1, 5, 32, 544}. The revision must be 1, the authority must
// fit in 48 bits, and each sub-authority must fit in 32 bits. An empty or overflowing number, such
// as "S-1--2", a trailing '-' or a value too large for 64 bits, makes from_chars fail, so the
// parse is rejected.
std::optional<SidBytes> sid_from_string(std::string_view text) {
  if (!text.starts_with("S-") && !text.starts_with("s-")) return std::nullopt;
  text.remove_prefix(2);
  std::vector<std::uint64_t> numbers;
  while (true) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end == text.data()) return std::nullopt;
    numbers.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    if (text.front() != '-') return std::nullopt;
    text.remove_prefix(1);
  }
  // revision, authority, then sub-authorities
  if (numbers.size() < 2 || numbers[0] != 1 || numbers[1] >= (std::uint64_t{1} << 48) ||
      numbers.size() - 2 > kMaxSubAuthorities)
    return std::nullopt;
  std::vector<std::uint32_t> subs;
  for (std::size_t i = 2; i < numbers.size(); ++i) {
    if (numbers[i] > 0xFFFFFFFFu) return std::nullopt;
    subs.push_back(static_cast<std::uint32_t>(numbers[i]));
  }
  return make_sid(numbers[1], subs);
}

std::string sid_to_string(std::span<const std::uint8_t> sid) {
  std::size_t length = sid_length(sid);
  if (length == 0) return {};
  // The prefix "S-1-" is fixed because sid_length has already required revision 1; invalid input
  // yields an empty string.
  std::string out = "S-1-" + std::to_string(authority_of(sid));
  for (std::size_t i = kSidHeaderSize; i < length; i += 4) out += "-" + std::to_string(read_le32(&sid[i]));
  return out;
}

SidBytes world_sid() {
  const std::uint32_t subs[] = {0};
  return make_sid(1, subs);
}

SidBytes builtin_alias_sid(std::uint32_t rid) {
  const std::uint32_t subs[] = {32, rid};
  return make_sid(5, subs);
}

SidBytes unix_user_sid(std::uint32_t uid) {
  const std::uint32_t subs[] = {1, uid};
  return make_sid(22, subs);
}

SidBytes unix_group_sid(std::uint32_t gid) {
  const std::uint32_t subs[] = {2, gid};
  return make_sid(22, subs);
}

}  // namespace plat::kernel
