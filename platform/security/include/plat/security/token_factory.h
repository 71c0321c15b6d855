// Tokens made from a description rather than from the process's credentials:
// tests and tools use them to ask questions about any account.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "plat/kernel/token.h"
#include "windef.h"

namespace plat::security {

// A handle (closed with CloseHandle) to a new token with the description.
HANDLE create_token_handle(plat::kernel::TokenDescription description, ACCESS_MASK access = TOKEN_ALL_ACCESS);

// A description from text: SIDs as "S-1-…", privileges by name. Throws
// std::invalid_argument for a malformed SID or an unknown privilege.
plat::kernel::TokenDescription describe_token(
    std::string_view user, std::initializer_list<std::pair<std::string_view, DWORD>> groups,
    std::initializer_list<std::pair<std::u16string_view, DWORD>> privileges);

}  // namespace plat::security
