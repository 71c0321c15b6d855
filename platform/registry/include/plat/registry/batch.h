// Several registry changes applied as one durable transaction: all or nothing.
// For writers that must never leave a half-applied change behind (the event
// service's settings, the reg tool's import).
#pragma once

#include <windef.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace plat::registry {

struct Operation {
  enum class Kind {
    CreateKey,      // create `key` and its missing parents
    SetValue,       // set `name` in `key` (the key and its parents are created when missing)
    DeleteValue,    // delete `name` from `key`; a missing key or value is not an error
    DeleteKeyTree,  // delete `key` with all its subkeys and values; missing is not an error
  };

  Kind kind = Kind::CreateKey;
  std::u16string key;   // path below HKEY_LOCAL_MACHINE, components separated by '\'
  std::u16string name;  // value name; empty = the key's default value
  DWORD type = 0;       // REG_* type of SetValue
  std::vector<BYTE> data;

  static Operation create_key(std::u16string key);
  static Operation set_value(std::u16string key, std::u16string name, DWORD type, std::vector<BYTE> data);
  static Operation set_dword(std::u16string key, std::u16string name, DWORD value);
  static Operation delete_value(std::u16string key, std::u16string name);
  static Operation delete_key_tree(std::u16string key);
};

// Applies the operations in order inside one transaction. On any failure nothing
// is changed and the error code of the first failing operation is returned (its
// index in *failed_index when given). An empty batch succeeds without touching
// the store. Errors are those of the Reg* functions: 87 for a bad name or size,
// 5 when the store may not be written, 1009/1015 for a damaged database.
LONG write_batch(std::span<const Operation> operations, std::size_t* failed_index = nullptr);

// The database that holds HKEY_LOCAL_MACHINE for the current machine root.
std::filesystem::path database_path();

}  // namespace plat::registry
