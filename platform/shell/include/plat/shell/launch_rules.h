// The checks ShellExecuteW makes before it starts anything, as plain rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::shell {

// "scheme:..." with a scheme of two or more characters (so "C:" is no scheme).
bool names_a_scheme(std::string_view document);

// The verbs handed to xdg-open: none, "" and "open" (any case).
bool is_open_verb(const char16_t* verb);

// The first executable regular file called `program` in the ':'-separated
// `search_path`; empty entries and relative directories are skipped.
std::optional<std::string> find_on_path(std::string_view program, std::string_view search_path);

}  // namespace plat::shell
