// Text form of GUIDs, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "guiddef.h"

namespace plat::com {

// Upper-case hex digits, braces included (38 characters).
std::u16string format_guid(const GUID& guid);
// Accepts exactly the braced form, hex digits in either case.
std::optional<GUID> parse_guid(std::u16string_view text);

}  // namespace plat::com
