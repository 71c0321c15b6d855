// ACLs as bytes, and the access check. Pure rules; no platform calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plat/kernel/sid.h"
#include "winnt.h"

namespace plat::kernel {

struct AceView {
  std::uint8_t type = 0;
  std::uint8_t flags = 0;
  ACCESS_MASK mask = 0;
  std::span<const std::uint8_t> sid;  // empty for entry types without a SID here
};

// The entries of an ACL in order, or nothing when the header, an entry size or
// an allow/deny entry's SID does not fit inside AclSize (or the buffer).
std::optional<std::vector<AceView>> parse_acl(std::span<const std::uint8_t> acl);
// Bytes used by the header and the entries (where a new entry would go).
std::optional<std::size_t> acl_used_size(std::span<const std::uint8_t> acl);

// An ACL with the given entries, each allow or deny with a SID.
struct AceEntry {
  std::uint8_t type;
  ACCESS_MASK mask;
  SidBytes sid;
};
std::vector<std::uint8_t> build_acl(std::span<const AceEntry> entries, std::uint8_t revision = ACL_REVISION);

ACCESS_MASK map_generic(ACCESS_MASK mask, const GENERIC_MAPPING& mapping);

// One SID of the caller with its group attributes; the user SID counts as an
// enabled group.
struct CallerSid {
  SidBytes sid;
  DWORD attributes = 0;
};

// The DACL walk: entries in order; a deny entry that matches an enabled or
// deny-only SID of the caller and names a still-wanted right refuses the
// request; an allow entry that matches an enabled SID grants its rights. The
// request is granted once every wanted right is granted. No DACL grants all;
// an empty DACL grants nothing. Generic rights in the request and in the
// entries are mapped first. Unknown entry types are skipped.
bool access_check(const std::optional<std::vector<AceView>>& dacl, std::span<const CallerSid> caller,
                  ACCESS_MASK desired, const GENERIC_MAPPING& mapping);

}  // namespace plat::kernel
