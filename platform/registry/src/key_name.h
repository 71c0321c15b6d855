// Names of keys and values as the store keeps them: validated, split into path
// components, and folded for case-insensitive lookup.
#pragma once

#include <windef.h>

#include <string>
#include <string_view>
#include <vector>

namespace plat::registry {

// Splits a subkey path at '\'. Null or empty means the key itself (no
// components); one trailing '\' is tolerated. An empty component elsewhere, or a
// component longer than 255 characters, is ERROR_INVALID_PARAMETER.
LONG split_key_path(std::u16string_view path, std::vector<std::u16string_view>& components);

// ERROR_INVALID_PARAMETER for a value name longer than 16383 characters.
LONG check_value_name(std::u16string_view name);

// Upper-case folded form, big-endian UTF-16, so that byte order sorts like the
// code units and two names that differ only in case give the same bytes.
std::string folded_key(std::u16string_view name);

// Folded path of `components` below the key whose folded path is `parent`
// (empty for the root), joined with '\'.
std::string folded_child_path(std::string_view parent, const std::vector<std::u16string_view>& components);

// The original spelling as stored, and back.
std::string name_bytes(std::u16string_view name);
std::u16string name_from_bytes(const void* data, std::size_t size);

}  // namespace plat::registry
