// What the driver-utility library knows: which platform functions are present,
// and how to read a presence query.
#pragma once

#include <optional>
#include <span>

#include <windef.h>

namespace driver_utils {

// Where the set of present functions is configured: one REG_DWORD value per
// function, named by its decimal number; a nonzero value makes it present.
// Anything else - no key, no value, another type, zero - means absent.
inline constexpr const WCHAR* kFunctionsKey = u"Software\\Korvane Corporation\\Shared Info\\KrvUtils\\Functions";

// The query record's size and the kind that asks about presence.
inline constexpr std::size_t kQueryBytes = 9;
inline constexpr WORD kPresenceQuery = 1;

// The function number asked about, when the nine bytes are a presence query:
// kind (bytes 0-1) 1, number in bytes 4-5, little-endian. Reserved bytes are
// not looked at.
std::optional<WORD> presence_query_function(std::span<const unsigned char, kQueryBytes> query);

// Whether the machine's configuration marks `function` as present; read anew
// on every call.
bool is_function_present(WORD function);

}  // namespace driver_utils
