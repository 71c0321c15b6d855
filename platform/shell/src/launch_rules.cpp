/*
 * Pure checks behind ShellExecuteW: spotting a URI scheme, accepting the open verb, and searching
 * a PATH string for an executable.
 */
#include "plat/shell/launch_rules.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "plat/utf16.h"

namespace plat::shell {

bool names_a_scheme(std::string_view document) {
  auto colon = document.find(':');
  // Requiring the colon at position 2 or later rejects drive letters: in "C:\x" the colon sits at
  // 1.
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(document[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    auto c = static_cast<unsigned char>(document[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool is_open_verb(const char16_t* verb) {
  return verb == nullptr || verb[0] == u'\0' || plat::equal_ignore_case(verb, u"open");
}

std::optional<std::string> find_on_path(std::string_view program, std::string_view search_path) {
  while (true) {
    auto colon = search_path.find(':');
    std::string_view entry = search_path.substr(0, colon);
    // Only absolute entries count, so "" or "bin" in PATH never finds a file relative to the
    // current directory.
    if (!entry.empty() && entry.front() == '/') {
      std::string candidate = std::string(entry) + "/" + std::string(program);
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    // The last entry has no colon after it; once it is checked the search ends.
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

}  // namespace plat::shell
