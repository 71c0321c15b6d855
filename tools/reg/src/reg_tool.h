// The reg command: query, add, delete, import and export keys of
// HKEY_LOCAL_MACHINE with the familiar syntax and messages. Exit code 0 on
// success, 1 on failure.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace regtool {

// `args` without the program name. Questions (overwrite? delete?) are read from
// `in`; an end of input answers No.
int run(std::span<const std::u16string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace regtool
