// Names a resource script may use without defining them: window, dialog,
// button, static and edit styles, a few control ids, font values and the
// language identifiers, with the platform's documented values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

std::optional<std::int64_t> builtin_symbol(std::string_view name);

}  // namespace rc
