// The system version record from a Linux kernel release string. Pure rule.
#pragma once

#include <string_view>

#include "sysinfoapi.h"

namespace plat::kernel {

// "6.1.0-18-amd64" -> 6, 1, 0: the leading decimal numbers separated by dots,
// up to three; missing or unreadable numbers are 0, values past 32 bits are
// cut to 0xFFFFFFFF. Platform VER_PLATFORM_WIN32_NT, empty service-pack text.
// The size field is left as it is.
void fill_version_from_release(std::string_view release, OSVERSIONINFOW& info);

}  // namespace plat::kernel
