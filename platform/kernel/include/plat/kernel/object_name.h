// Object names and the file that holds an object. Pure rules.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "windef.h"

namespace plat::kernel {

// The name inside the machine's one namespace: a leading "Global\" or
// "Local\" (either case) is dropped, as the machine is a single session.
// Errors: ERROR_BAD_PATHNAME for a further backslash, ERROR_INVALID_NAME for
// nothing left after the prefix, ERROR_FILENAME_EXCED_RANGE past MAX_PATH
// characters.
std::variant<std::u16string, LONG> namespace_name(std::u16string_view name);

// A file name for a namespace name: letters, digits, '-' and '_' stand for
// themselves, every other UTF-8 byte is written %XX; a result longer than the
// file system allows is replaced by a 64-bit hash of the name.
std::string object_file_name(std::u16string_view namespace_name);

}  // namespace plat::kernel
