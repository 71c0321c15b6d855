/*
 * Reads, writes and evaluates access control lists held as little-endian bytes. walk checks the
 * ACL header and steps through the entries, giving parse_acl the decoded entries and acl_used_size
 * the offset where the last entry ends. build_acl lays entries out in the same byte shape.
 * access_check maps generic rights through the object's GENERIC_MAPPING, then goes through the
 * DACL in order: a matching deny entry over a still-wanted right refuses at once, a matching allow
 * entry clears its rights, and the check succeeds as soon as nothing is left.
 */
#include "plat/kernel/acl_rules.h"

namespace plat::kernel {

namespace {

std::uint16_t read_le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put_le16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_le32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool has_sid(std::uint8_t type) { return type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_DENIED_ACE_TYPE; }

struct Walk {
  std::vector<AceView> entries;
  std::size_t used = 0;
};

// Bytes 2-3 of the header hold the ACL's size and bytes 4-5 its entry count.
std::optional<Walk> walk(std::span<const std::uint8_t> acl) {
  if (acl.size() < sizeof(ACL)) return std::nullopt;
  const std::size_t acl_size = read_le16(&acl[2]);
  const std::size_t count = read_le16(&acl[4]);
  // Only the first acl_size bytes are walked, so a buffer longer than the ACL is accepted and its
  // tail ignored.
  if (acl_size < sizeof(ACL) || acl_size > acl.size()) return std::nullopt;
  const std::uint8_t revision = acl[0];
  if (revision < ACL_REVISION || revision > ACL_REVISION_DS) return std::nullopt;
  Walk result;
  std::size_t offset = sizeof(ACL);
  for (std::size_t i = 0; i < count; ++i) {
    // offset never passes acl_size, because every entry size is checked to fit, so this
    // subtraction cannot wrap.
    if (acl_size - offset < sizeof(ACE_HEADER)) return std::nullopt;
    const std::uint8_t* ace = &acl[offset];
    const std::size_t ace_size = read_le16(ace + 2);
    // Rejecting a size below the header also stops a zero-size entry from making the loop stand
    // still.
    if (ace_size < sizeof(ACE_HEADER) || ace_size > acl_size - offset) return std::nullopt;
    AceView view;
    view.type = ace[0];
    view.flags = ace[1];
    if (has_sid(view.type)) {
      // The SID starts at byte 8, after the header and mask, and sid_length checks that it fits
      // inside this entry. A SID with two sub-authorities is 16 bytes, so such an entry needs at
      // least 24.
      if (ace_size < 8 + kSidHeaderSize) return std::nullopt;
      view.mask = read_le32(ace + 4);
      std::span<const std::uint8_t> rest(ace + 8, ace_size - 8);
      const std::size_t length = sid_length(rest);
      if (length == 0) return std::nullopt;
      view.sid = rest.first(length);
    } else if (ace_size >= 8) {
      view.mask = read_le32(ace + 4);
    }
    result.entries.push_back(view);
    offset += ace_size;
  }
  // This can be less than acl_size. For example, a 64-byte ACL holding one 20-byte entry gives 28.
  result.used = offset;
  return result;
}

}  // namespace

std::optional<std::vector<AceView>> parse_acl(std::span<const std::uint8_t> acl) {
  auto result = walk(acl);
  if (!result) return std::nullopt;
  return std::move(result->entries);
}

std::optional<std::size_t> acl_used_size(std::span<const std::uint8_t> acl) {
  auto result = walk(acl);
  if (!result) return std::nullopt;
  return result->used;
}

// Each entry takes 8 bytes plus its SID, and the zero-filled buffer leaves every flags byte 0. One
// entry for S-1-1-0 (12 bytes) gives a 20-byte entry in a 28-byte ACL.
std::vector<std::uint8_t> build_acl(std::span<const AceEntry> entries, std::uint8_t revision) {
  std::size_t size = sizeof(ACL);
  for (const AceEntry& e : entries) size += 8 + e.sid.size();
  std::vector<std::uint8_t> out(size, 0);
  out[0] = revision;
  put_le16(&out[2], static_cast<std::uint16_t>(size));
  put_le16(&out[4], static_cast<std::uint16_t>(entries.size()));
  std::size_t offset = sizeof(ACL);
  for (const AceEntry& e : entries) {
    out[offset] = e.type;
    put_le16(&out[offset + 2], static_cast<std::uint16_t>(8 + e.sid.size()));
    put_le32(&out[offset + 4], e.mask);
    std::copy(e.sid.begin(), e.sid.end(), out.begin() + static_cast<std::ptrdiff_t>(offset + 8));
    offset += 8 + e.sid.size();
  }
  return out;
}

// The four generic bits are cleared and replaced by what the mapping gives for each, while
// specific and standard bits pass through unchanged.
ACCESS_MASK map_generic(ACCESS_MASK mask, const GENERIC_MAPPING& mapping) {
  ACCESS_MASK out = mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (mask & GENERIC_READ) out |= mapping.GenericRead;
  if (mask & GENERIC_WRITE) out |= mapping.GenericWrite;
  if (mask & GENERIC_EXECUTE) out |= mapping.GenericExecute;
  if (mask & GENERIC_ALL) out |= mapping.GenericAll;
  return out;
}

namespace {

bool matches(std::span<const std::uint8_t> sid, std::span<const CallerSid> caller, DWORD wanted_attributes) {
  for (const CallerSid& c : caller) {
    // A caller SID counts only when its attributes share a bit with wanted_attributes.
    if ((c.attributes & wanted_attributes) != 0 && equal_sid(sid, c.sid)) return true;
  }
  return false;
}

}  // namespace

// A null DACL (no optional) grants everything and a request of 0 is granted. With an empty list,
// any non-zero request falls through to the final false.
bool access_check(const std::optional<std::vector<AceView>>& dacl, std::span<const CallerSid> caller,
                  ACCESS_MASK desired, const GENERIC_MAPPING& mapping) {
  ACCESS_MASK remaining = map_generic(desired, mapping);
  if (!dacl) return true;
  if (remaining == 0) return true;
  for (const AceView& ace : *dacl) {
    if (ace.flags & INHERIT_ONLY_ACE) continue;  // meant for children, not this object
    const ACCESS_MASK rights = map_generic(ace.mask, mapping);
    if (ace.type == ACCESS_DENIED_ACE_TYPE) {
      // Deny-only groups match here but never in allow entries. A deny entry only refuses if it
      // covers a right not yet granted: after an allow for READ_CONTROL, a later deny for
      // READ_CONTROL alone no longer matters.
      if ((rights & remaining) != 0 && matches(ace.sid, caller, SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY))
        return false;
    } else if (ace.type == ACCESS_ALLOWED_ACE_TYPE) {
      if (matches(ace.sid, caller, SE_GROUP_ENABLED)) remaining &= ~rights;
    }
    // Returning as soon as every right is granted means deny entries further down are never
    // reached, so the order of entries decides the outcome.
    if (remaining == 0) return true;
  }
  return false;
}

}  // namespace plat::kernel
