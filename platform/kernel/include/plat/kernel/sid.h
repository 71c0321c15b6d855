// SIDs as bytes in the platform's layout: revision (1), sub-authority count,
// 6-byte big-endian identifier authority, then the sub-authorities as 32-bit
// little-endian values. Pure rules; no platform calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat::kernel {

using SidBytes = std::vector<std::uint8_t>;

constexpr std::size_t kSidHeaderSize = 8;
constexpr std::size_t kMaxSubAuthorities = 15;

constexpr std::size_t sid_length_for(std::size_t sub_authorities) { return kSidHeaderSize + 4 * sub_authorities; }

SidBytes make_sid(std::uint64_t authority, std::span<const std::uint32_t> sub_authorities);
// Whether `bytes` starts with a well-formed SID that fits inside it.
bool is_valid_sid(std::span<const std::uint8_t> bytes);
// Length of the SID at the start of `bytes`, 0 when it is not valid there.
std::size_t sid_length(std::span<const std::uint8_t> bytes);
bool equal_sid(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// "S-1-5-32-544" and back.
std::optional<SidBytes> sid_from_string(std::string_view text);
std::string sid_to_string(std::span<const std::uint8_t> sid);

// The identities the platform itself uses.
SidBytes world_sid();                        // S-1-1-0
SidBytes builtin_alias_sid(std::uint32_t rid);  // S-1-5-32-rid
SidBytes unix_user_sid(std::uint32_t uid);   // S-1-22-1-uid
SidBytes unix_group_sid(std::uint32_t gid);  // S-1-22-2-gid

}  // namespace plat::kernel
