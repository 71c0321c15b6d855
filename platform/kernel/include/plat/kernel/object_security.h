// The security descriptor a named kernel object was created with, for the
// security library's query functions.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "windef.h"

namespace plat::kernel {

// The object's descriptor in self-relative form. Sets the last error and
// returns nothing when the handle is not an object with a descriptor
// (ERROR_INVALID_HANDLE) or lacks READ_CONTROL (ERROR_ACCESS_DENIED).
std::optional<std::vector<std::uint8_t>> object_security_descriptor(HANDLE handle);

}  // namespace plat::kernel
