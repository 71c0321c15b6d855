/*
 * Keeps the process-wide map from handle to open key behind one mutex. register_key files a key
 * under its own address, resolve_key hands back a shared reference so the key stays usable while
 * another thread closes its handle, and close_key drops the entry. HKEY_LOCAL_MACHINE is never
 * stored and resolves to a fresh root key on each call.
 */
#include "key_table.h"

#include <winreg.h>

#include <mutex>
#include <unordered_map>

#include "plat/registry/batch.h"

namespace plat::registry {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<HKEY, std::shared_ptr<const OpenKey>> keys;
};

Table& table() {
  static Table* instance = new Table;  // static keys may be closed during exit
  return *instance;
}

}  // namespace

LONG resolve_key(HKEY handle, std::shared_ptr<const OpenKey>& out) {
  if (handle == HKEY_LOCAL_MACHINE) {
    auto root = std::make_shared<OpenKey>();
    root->file = database_path();
    root->access = KEY_ALL_ACCESS;
    out = std::move(root);
    return ERROR_SUCCESS;
  }
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  const auto found = t.keys.find(handle);
  if (found == t.keys.end()) return ERROR_INVALID_HANDLE;
  out = found->second;
  return ERROR_SUCCESS;
}

HKEY register_key(std::shared_ptr<const OpenKey> key) {
  const HKEY handle = reinterpret_cast<HKEY>(const_cast<OpenKey*>(key.get()));
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  t.keys.emplace(handle, std::move(key));
  return handle;
}

LONG close_key(HKEY handle) {
  // Closing the predefined root succeeds without touching the table, since nothing was registered
  // for it.
  if (handle == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return t.keys.erase(handle) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace plat::registry
