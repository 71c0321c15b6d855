/*
 * Builds synthetic tokens from readable descriptions. describe_token turns SID strings and
 * privilege names into a TokenDescription, and create_token_handle makes a token from it and
 * inserts a handle with the given access.
 */
#include "plat/security/token_factory.h"

#include <stdexcept>
#include <string>

#include "plat/utf16.h"

namespace plat::security {

HANDLE create_token_handle(plat::kernel::TokenDescription description, ACCESS_MASK access) {
  return plat::kernel::insert_handle(plat::kernel::make_token(std::move(description)), access);
}

plat::kernel::TokenDescription describe_token(
    std::string_view user, std::initializer_list<std::pair<std::string_view, DWORD>> groups,
    std::initializer_list<std::pair<std::u16string_view, DWORD>> privileges) {
  auto sid = [](std::string_view text) {
    auto bytes = plat::kernel::sid_from_string(text);
    // A malformed SID throws std::invalid_argument naming the text, rather than returning a
    // partial description.
    if (!bytes) throw std::invalid_argument("malformed SID: " + std::string(text));
    return *bytes;
  };
  plat::kernel::TokenDescription description;
  description.user = sid(user);
  for (const auto& [text, attributes] : groups) description.groups.push_back({sid(text), attributes});
  for (const auto& [name, attributes] : privileges) {
    auto luid = plat::kernel::privilege_luid(name);
    // An unknown privilege name throws likewise; names go through the same privilege_luid lookup
    // that LookupPrivilegeValueW uses.
    if (!luid) throw std::invalid_argument("unknown privilege: " + plat::to_utf8(name));
    description.privileges.push_back({*luid, attributes});
  }
  return description;
}

}  // namespace plat::security
