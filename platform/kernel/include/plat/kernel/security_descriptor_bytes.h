// Security descriptors as self-relative bytes: the form a kernel object keeps
// its descriptor in. Pure rules; no platform calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plat/kernel/sid.h"
#include "winnt.h"

namespace plat::kernel {

struct SecurityDescriptorParts {
  SECURITY_DESCRIPTOR_CONTROL control = 0;  // SE_SELF_RELATIVE is not kept here
  std::optional<SidBytes> owner;
  std::optional<SidBytes> group;
  // Set when SE_DACL_PRESENT; an empty optional inside means a null DACL.
  std::optional<std::optional<std::vector<std::uint8_t>>> dacl;
};

std::vector<std::uint8_t> to_self_relative(const SecurityDescriptorParts& parts);
std::optional<SecurityDescriptorParts> from_self_relative(std::span<const std::uint8_t> bytes);

// Reads a caller's descriptor in either form, validating every part; nothing
// when the revision, a SID or the DACL is malformed. The caller's memory is
// trusted to hold what the descriptor says it holds, as the platform does.
std::optional<SecurityDescriptorParts> capture_descriptor(const void* descriptor);

}  // namespace plat::kernel
