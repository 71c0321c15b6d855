// Finding entries of the program's resource table, shared by the resource
// functions of this folder.
#pragma once

#include <vector>

#include "plat/user/resources.h"
#include "windef.h"

namespace plat::user {

// True for the handles that mean the program: null and GetModuleHandleW(nullptr).
bool is_program_module(HMODULE module);

// Every entry of `type` and `name`, best language for `language` first
// (language 0: the user interface's choice; otherwise exactly that language).
// Sets the documented last error and returns nothing when none is found.
std::vector<const ResourceEntry*> find_resources(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language);

// The entry behind an HRSRC of this table, or null for anything else.
const ResourceEntry* entry_of(HRSRC handle);

}  // namespace plat::user
