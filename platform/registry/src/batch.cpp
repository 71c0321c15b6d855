/*
 * Builds registry operations and applies a list of them as one transaction on the current machine
 * root's database. write_batch first runs validate on every operation, so a bad batch touches
 * nothing. It then takes the cached connection from connect, locks it and runs apply for each
 * operation inside Database::transaction, which rolls everything back on the first error. apply
 * maps each kind onto Database's create_path, set_value, find_key, delete_value and delete_tree,
 * and turns a missing key or value into success for the two delete kinds.
 */
#include "plat/registry/batch.h"

#include <winreg.h>

#include "connection_cache.h"
#include "key_name.h"
#include "plat/machine_root.h"

namespace plat::registry {

Operation Operation::create_key(std::u16string key) {
  Operation op;
  op.kind = Kind::CreateKey;
  op.key = std::move(key);
  return op;
}

Operation Operation::set_value(std::u16string key, std::u16string name, DWORD type, std::vector<BYTE> data) {
  Operation op;
  op.kind = Kind::SetValue;
  op.key = std::move(key);
  op.name = std::move(name);
  op.type = type;
  op.data = std::move(data);
  return op;
}

// Encodes little-endian, as REG_DWORD expects: 0x12345678 becomes the bytes 78 56 34 12.
Operation Operation::set_dword(std::u16string key, std::u16string name, DWORD value) {
  std::vector<BYTE> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
  return set_value(std::move(key), std::move(name), REG_DWORD, std::move(bytes));
}

Operation Operation::delete_value(std::u16string key, std::u16string name) {
  Operation op;
  op.kind = Kind::DeleteValue;
  op.key = std::move(key);
  op.name = std::move(name);
  return op;
}

Operation Operation::delete_key_tree(std::u16string key) {
  Operation op;
  op.kind = Kind::DeleteKeyTree;
  op.key = std::move(key);
  return op;
}

std::filesystem::path database_path() { return plat::machine_root() / "registry.db"; }

namespace {

// Checks what can be checked without the database, so that a bad batch is
// refused before anything is opened or created.
LONG validate(const Operation& op) {
  std::vector<std::u16string_view> components;
  if (const LONG error = split_key_path(op.key, components); error != ERROR_SUCCESS) return error;
  if (components.empty()) return ERROR_INVALID_PARAMETER;  // the root holds no values and cannot go
  if (const LONG error = check_value_name(op.name); error != ERROR_SUCCESS) return error;
  if (op.data.size() > kMaxValueBytes) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

LONG apply(Database& db, const Operation& op) {
  std::vector<std::u16string_view> components;
  // The result is ignored because validate already accepted this path; the folded path is built
  // from the root, hence the empty parent.
  split_key_path(op.key, components);
  const std::string folded = folded_child_path({}, components);
  KeyId id = kRootKey;
  bool created = false;
  switch (op.kind) {
    case Operation::Kind::CreateKey:
      return db.create_path(kRootKey, {}, components, id, created);
    case Operation::Kind::SetValue:
      if (const LONG error = db.create_path(kRootKey, {}, components, id, created); error != ERROR_SUCCESS)
        return error;
      return db.set_value(id, op.name, op.type, op.data);
    case Operation::Kind::DeleteValue: {
      const LONG found = db.find_key(folded, id);
      // A missing key makes DeleteValue a no-op; any other lookup error still aborts the batch.
      if (found == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
      if (found != ERROR_SUCCESS) return found;
      const LONG deleted = db.delete_value(id, op.name);
      return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
    }
    case Operation::Kind::DeleteKeyTree:
      return db.delete_tree(folded);
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

// Every operation is checked before the database is opened, so an invalid operation at index 3 is
// reported even when the store does not exist.
LONG write_batch(std::span<const Operation> operations, std::size_t* failed_index) {
  for (std::size_t i = 0; i < operations.size(); ++i) {
    if (const LONG error = validate(operations[i]); error != ERROR_SUCCESS) {
      if (failed_index) *failed_index = i;
      return error;
    }
  }
  if (operations.empty()) return ERROR_SUCCESS;
  std::shared_ptr<Database> db;
  // Connection failures happen before any operation runs and are reported at index 0.
  if (const LONG error = connect(database_path(), true, db); error != ERROR_SUCCESS) {
    if (failed_index) *failed_index = 0;
    return error;
  }
  // The lock is taken before the transaction starts and held until the function returns, across
  // commit or rollback.
  auto lock = db->lock();
  std::size_t at = 0;
  // at is captured by reference so that the index of the failing apply survives the rollback.
  const LONG result = db->transaction([&]() -> LONG {
    for (at = 0; at < operations.size(); ++at) {
      if (const LONG error = apply(*db, operations[at]); error != ERROR_SUCCESS) return error;
    }
    return ERROR_SUCCESS;
  });
  // When every apply succeeded but the commit failed, at equals operations.size() and the failure
  // is reported at index 0. A failure before the body runs, such as ERROR_ACCESS_DENIED on a
  // read-only store, also leaves at at 0.
  if (result != ERROR_SUCCESS && failed_index) *failed_index = at < operations.size() ? at : 0;
  return result;
}

}  // namespace plat::registry
