// The process's open registry keys. A handle is the address of its key object;
// only handles in the table are accepted, so a closed or made-up handle is
// ERROR_INVALID_HANDLE rather than a stray pointer.
#pragma once

#include <windef.h>

#include <filesystem>
#include <memory>
#include <string>

#include "database.h"

namespace plat::registry {

struct OpenKey {
  std::filesystem::path file;  // the database the key lives in
  KeyId id = kRootKey;
  std::string folded_path;     // "" for the root
  REGSAM access = 0;
};

// The key behind `handle` (HKEY_LOCAL_MACHINE: the root of the current machine
// root's database, all access). ERROR_INVALID_HANDLE when unknown.
LONG resolve_key(HKEY handle, std::shared_ptr<const OpenKey>& out);
HKEY register_key(std::shared_ptr<const OpenKey> key);
LONG close_key(HKEY handle);

}  // namespace plat::registry
