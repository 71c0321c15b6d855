/*
 * Converts security descriptors between three shapes: the caller's in-memory descriptor, absolute
 * or self-relative (capture_descriptor); the parsed SecurityDescriptorParts; and the self-relative
 * bytes that are stored (to_self_relative, from_self_relative). Only owner, group, DACL and the
 * kKeptControl bits survive, and no SACL offset is ever written. In the parts, dacl is a two-level
 * optional: an empty outer value means no DACL is present, while an empty inner value means a
 * present but null DACL.
 */
#include "plat/kernel/security_descriptor_bytes.h"

#include <cstring>

#include "plat/kernel/acl_rules.h"

namespace plat::kernel {

namespace {

void put_le32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t read_le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Returns the offset where the part starts, then pads with zeros to a multiple of 4 so the next
// part starts aligned. For example, a 12-byte SID appended to the 20-byte header lands at 20, and
// the next part lands at 32.
std::uint32_t append_part(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> part) {
  const auto offset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), part.begin(), part.end());
  while (out.size() % 4) out.push_back(0);
  return offset;
}

// A SID at a caller's address: the header tells how long it is.
std::optional<SidBytes> read_sid(const void* address) {
  if (!address) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(address);
  std::span<const std::uint8_t> header(p, kSidHeaderSize);
  // Only revision 1 is accepted, and the sub-authority count is capped before the length is
  // derived from it.
  if (header[0] != 1 || header[1] > kMaxSubAuthorities) return std::nullopt;
  return SidBytes(p, p + sid_length_for(header[1]));
}

// An ACL at a caller's address: AclSize tells how long it is.
std::optional<std::vector<std::uint8_t>> read_acl(const void* address) {
  const auto* p = static_cast<const std::uint8_t*>(address);
  // AclSize is read little-endian from bytes 2 and 3. A size below the ACL header is rejected
  // before anything is copied, and parse_acl must then accept the copied bytes.
  const std::size_t size = static_cast<std::size_t>(p[2]) | (static_cast<std::size_t>(p[3]) << 8);
  if (size < sizeof(ACL)) return std::nullopt;
  std::vector<std::uint8_t> bytes(p, p + size);
  if (!parse_acl(bytes)) return std::nullopt;
  return bytes;
}

// A null address means the SID is absent, which is not a failure; false comes only from a given
// but malformed SID.
bool take_sid(const void* address, std::optional<SidBytes>& into) {
  if (!address) return true;
  into = read_sid(address);
  return into.has_value();
}

// Without SE_DACL_PRESENT the DACL stays absent. A present bit with a null pointer records a null
// DACL (inner nullopt), which is not the same as having no DACL.
bool take_dacl(SECURITY_DESCRIPTOR_CONTROL control, const void* address, SecurityDescriptorParts& parts) {
  if (!(control & SE_DACL_PRESENT)) return true;
  if (!address) {
    parts.dacl.emplace(std::nullopt);
    return true;
  }
  auto acl = read_acl(address);
  if (!acl) return false;
  parts.dacl.emplace(std::move(*acl));
  return true;
}

constexpr SECURITY_DESCRIPTOR_CONTROL kKeptControl = SE_OWNER_DEFAULTED | SE_GROUP_DEFAULTED | SE_DACL_PRESENT |
                                                     SE_DACL_DEFAULTED;

}  // namespace

std::vector<std::uint8_t> to_self_relative(const SecurityDescriptorParts& parts) {
  std::vector<std::uint8_t> out(sizeof(SECURITY_DESCRIPTOR_RELATIVE), 0);
  out[0] = SECURITY_DESCRIPTOR_REVISION;
  // Control is rebuilt from the kept bits alone, so the stored flags cannot claim parts that were
  // never written. DACL_PRESENT and DACL_DEFAULTED then follow whether parts.dacl is set.
  SECURITY_DESCRIPTOR_CONTROL control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(parts.control & kKeptControl);
  control |= SE_SELF_RELATIVE;
  if (parts.dacl) control |= SE_DACL_PRESENT;
  else control &= static_cast<SECURITY_DESCRIPTOR_CONTROL>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  out[2] = static_cast<std::uint8_t>(control);
  out[3] = static_cast<std::uint8_t>(control >> 8);
  if (parts.owner) put_le32(out, 4, append_part(out, *parts.owner));
  if (parts.group) put_le32(out, 8, append_part(out, *parts.group));
  // A null DACL leaves offset 16 at zero with the present bit set, and from_self_relative reads
  // that back as a null DACL.
  if (parts.dacl && *parts.dacl) put_le32(out, 16, append_part(out, **parts.dacl));
  return out;
}

std::optional<SecurityDescriptorParts> from_self_relative(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof(SECURITY_DESCRIPTOR_RELATIVE) || bytes[0] != SECURITY_DESCRIPTOR_REVISION)
    return std::nullopt;
  const auto control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(bytes[2] | (bytes[3] << 8));
  if (!(control & SE_SELF_RELATIVE)) return std::nullopt;
  SecurityDescriptorParts parts;
  parts.control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(control & kKeptControl);
  auto sid_at = [&](std::uint32_t offset, std::optional<SidBytes>& into) {
    // A zero offset means the SID is absent. sid_length returns 0 when the SID does not fit in the
    // bytes left after the offset.
    if (offset == 0) return true;
    if (offset >= bytes.size()) return false;
    const std::size_t length = sid_length(bytes.subspan(offset));
    if (length == 0) return false;
    into = SidBytes(bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(length));
    return true;
  };
  if (!sid_at(read_le32(bytes, 4), parts.owner) || !sid_at(read_le32(bytes, 8), parts.group)) return std::nullopt;
  if (control & SE_DACL_PRESENT) {
    const std::uint32_t offset = read_le32(bytes, 16);
    // A zero offset with SE_DACL_PRESENT is the stored form of a null DACL.
    if (offset == 0) {
      parts.dacl.emplace(std::nullopt);
    } else {
      if (offset >= bytes.size()) return std::nullopt;
      auto rest = bytes.subspan(offset);
      auto used = acl_used_size(rest);
      if (!used) return std::nullopt;
      const std::size_t size = static_cast<std::size_t>(rest[2]) | (static_cast<std::size_t>(rest[3]) << 8);
      parts.dacl.emplace(std::vector<std::uint8_t>(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(size)));
    }
  }
  return parts;
}

std::optional<SecurityDescriptorParts> capture_descriptor(const void* descriptor) {
  if (!descriptor) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(descriptor);
  if (p[0] != SECURITY_DESCRIPTOR_REVISION) return std::nullopt;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  std::memcpy(&control, p + 2, sizeof control);
  SecurityDescriptorParts parts;
  parts.control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(control & kKeptControl);
  const void* owner = nullptr;
  const void* group = nullptr;
  const void* dacl = nullptr;
  // A self-relative header holds offsets from the descriptor's start, while an absolute one holds
  // pointers. Both are reduced to plain addresses. The header is copied out rather than cast, so
  // the caller's bytes need no particular alignment.
  if (control & SE_SELF_RELATIVE) {
    SECURITY_DESCRIPTOR_RELATIVE header;
    std::memcpy(&header, p, sizeof header);
    owner = header.Owner ? p + header.Owner : nullptr;
    group = header.Group ? p + header.Group : nullptr;
    dacl = header.Dacl ? p + header.Dacl : nullptr;
  } else {
    SECURITY_DESCRIPTOR header;
    std::memcpy(&header, p, sizeof header);
    owner = header.Owner;
    group = header.Group;
    dacl = header.Dacl;
  }
  if (!take_sid(owner, parts.owner) || !take_sid(group, parts.group) || !take_dacl(control, dacl, parts))
    return std::nullopt;
  return parts;
}

}  // namespace plat::kernel
