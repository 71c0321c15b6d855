/*
 * Implements the registry calls on top of the key table and per-file database connections. Each
 * call resolves its handle to an OpenKey, checks the access recorded at open time, validates
 * names, connects to the key's database and holds that connection's lock until it returns. Writes
 * go through Database::transaction, so a failed write leaves nothing half done. A missing database
 * file counts as an empty registry: opens see only the root, enumerations end at once, and only
 * creating a key or setting a value on the root creates the file.
 */
#include <winreg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "connection_cache.h"
#include "key_name.h"
#include "key_table.h"
#include "plat/utf16.h"

using namespace plat::registry;

namespace {

constexpr REGSAM kDelete = 0x00010000;
constexpr REGSAM kWriteDac = 0x00040000;
constexpr REGSAM kWriteOwner = 0x00080000;
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;
// Every right that lets a handle change the store; open_existing refuses any of them on a database
// that is not writable.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// Generic rights become the key's specific rights; the 32/64-bit view flags
// select nothing here, there being one view.
REGSAM map_access(REGSAM desired, bool writable) {
  // Generic bits and view flags are stripped, then replaced by their specific rights; e.g.
  // GENERIC_READ | KEY_SET_VALUE becomes KEY_READ | KEY_SET_VALUE. MAXIMUM_ALLOWED yields read
  // access on a read-only database, so it does not by itself trip the write check.
  REGSAM access = desired & ~(kGenericAll | kGenericExecute | kGenericWrite | kGenericRead | kMaximumAllowed |
                              KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  if (desired & kGenericRead) access |= KEY_READ;
  if (desired & kGenericExecute) access |= KEY_EXECUTE;
  if (desired & kGenericWrite) access |= KEY_WRITE;
  if (desired & kGenericAll) access |= KEY_ALL_ACCESS;
  if (desired & kMaximumAllowed) access |= writable ? KEY_ALL_ACCESS : KEY_READ;
  return access;
}

// A null pointer becomes an empty view, which split_key_path reads as the key itself and the value
// calls as the empty value name.
std::u16string_view view(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The connection for a key: a database that vanished under an open key means the
// key is gone; for the root it means there are no keys yet.
LONG connect_for(const OpenKey& key, bool create, std::shared_ptr<Database>& db) {
  const LONG error = connect(key.file, create, db);
  // For the root the caller still sees ERROR_FILE_NOT_FOUND and decides whether that means an
  // empty store.
  if (error == ERROR_FILE_NOT_FOUND && key.id != kRootKey) return ERROR_KEY_DELETED;
  return error;
}

// Opens `components` below `parent` as an existing key. `db` may be null when
// the database does not exist.
LONG open_existing(const OpenKey& parent, Database* db, const std::vector<std::u16string_view>& components,
                   REGSAM desired, PHKEY result) {
  // Without a database nothing can be written, so a null db maps MAXIMUM_ALLOWED to read access.
  const bool writable = db != nullptr && db->writable();
  const REGSAM access = map_access(desired, writable);
  auto key = std::make_shared<OpenKey>();
  key->file = parent.file;
  key->access = access;
  if (components.empty()) {
    key->id = parent.id;
    key->folded_path = parent.folded_path;
    if (db != nullptr) {
      // Reopening the key itself still fails when it was deleted after the parent handle was
      // opened.
      if (const LONG alive = db->check_alive(parent.id); alive != ERROR_SUCCESS) return alive;
    }
  } else {
    // No database means no subkeys, so any path below the parent is missing.
    if (db == nullptr) return ERROR_FILE_NOT_FOUND;
    key->folded_path = folded_child_path(parent.folded_path, components);
    if (const LONG found = db->find_key(key->folded_path, key->id); found != ERROR_SUCCESS) {
      // A missing child under a deleted parent is reported as ERROR_KEY_DELETED rather than
      // ERROR_FILE_NOT_FOUND.
      if (found == ERROR_FILE_NOT_FOUND) {
        const LONG alive = db->check_alive(parent.id);
        if (alive != ERROR_SUCCESS) return alive;
      }
      return found;
    }
  }
  // Checked after existence, so a missing key reports ERROR_FILE_NOT_FOUND even when write rights
  // were asked for on a read-only store.
  if ((access & kWriteRights) != 0 && !writable) return ERROR_ACCESS_DENIED;
  *result = register_key(std::move(key));
  return ERROR_SUCCESS;
}

}  // namespace

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::shared_ptr<const OpenKey> parent;
  if (const LONG error = resolve_key(hKey, parent); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string_view> components;
  if (const LONG error = split_key_path(view(lpSubKey), components); error != ERROR_SUCCESS) return error;
  std::shared_ptr<Database> db;
  // Opening never creates the database file.
  const LONG connected = connect_for(*parent, false, db);
  if (connected == ERROR_FILE_NOT_FOUND) {
    // No database yet: only the root itself exists, and nobody may write it
    // through a key opened now without creating the store first.
    return open_existing(*parent, nullptr, components, samDesired, phkResult);
  }
  if (connected != ERROR_SUCCESS) return connected;
  // Database calls need the connection's lock; it is held until the function returns.
  auto lock = db->lock();
  return open_existing(*parent, db.get(), components, samDesired, phkResult);
}

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/, DWORD dwOptions,
                            REGSAM samDesired, const LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                            PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (phkResult == nullptr || lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Volatile keys are refused rather than created as persistent ones.
  if ((dwOptions & REG_OPTION_VOLATILE) != 0) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const OpenKey> parent;
  if (const LONG error = resolve_key(hKey, parent); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string_view> components;
  if (const LONG error = split_key_path(view(lpSubKey), components); error != ERROR_SUCCESS) return error;

  std::shared_ptr<Database> db;
  LONG connected = connect_for(*parent, false, db);
  // For a non-root parent a missing file has already become ERROR_KEY_DELETED, so only the root
  // retries with create.
  if (connected == ERROR_FILE_NOT_FOUND) connected = connect_for(*parent, true, db);
  if (connected != ERROR_SUCCESS) return connected;
  auto lock = db->lock();

  const LONG existing = open_existing(*parent, db.get(), components, samDesired, phkResult);
  // Any result but a missing key, success or error, ends the call, so an existing key is returned
  // with its disposition and never recreated.
  if (existing != ERROR_FILE_NOT_FOUND) {
    if (existing == ERROR_SUCCESS && lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
    return existing;
  }
  // Reached only when the key is missing; creating it needs a writable database and
  // KEY_CREATE_SUB_KEY on the parent handle.
  if (!db->writable()) return ERROR_ACCESS_DENIED;
  if ((parent->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;

  auto key = std::make_shared<OpenKey>();
  key->file = parent->file;
  // Mapped as writable, since the database was just checked to be.
  key->access = map_access(samDesired, true);
  key->folded_path = folded_child_path(parent->folded_path, components);
  bool created = false;
  // create_path runs in one transaction and may add several missing levels; created picks the
  // disposition reported below.
  const LONG result = db->transaction([&]() -> LONG {
    return db->create_path(parent->id, parent->folded_path, components, key->id, created);
  });
  if (result != ERROR_SUCCESS) return result;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = register_key(std::move(key));
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) { return close_key(hKey); }

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
  // Data without a size pointer cannot be bounds-checked, so it is refused.
  if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const OpenKey> key;
  if (const LONG error = resolve_key(hKey, key); error != ERROR_SUCCESS) return error;
  if ((key->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::u16string_view name = view(lpValueName);
  if (const LONG error = check_value_name(name); error != ERROR_SUCCESS) return error;
  std::shared_ptr<Database> db;
  if (const LONG error = connect_for(*key, false, db); error != ERROR_SUCCESS) return error;
  auto lock = db->lock();
  LONG result = ERROR_SUCCESS;
  // The sink reports type and full size every time but copies only when the buffer is large
  // enough; e.g. 8 bytes into a 4-byte buffer copies nothing, sets *lpcbData to 8 and yields
  // ERROR_MORE_DATA. With lpData null only type and size are returned.
  const LONG found = db->read_value(key->id, folded_key(name), [&](DWORD type, std::span<const BYTE> data) {
    if (lpType) *lpType = type;
    if (lpData != nullptr) {
      if (data.size() > *lpcbData) {
        result = ERROR_MORE_DATA;
      } else if (!data.empty()) {
        std::memcpy(lpData, data.data(), data.size());
      }
    }
    if (lpcbData) *lpcbData = static_cast<DWORD>(data.size());
  });
  // A lookup error takes precedence over the buffer result.
  return found != ERROR_SUCCESS ? found : result;
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
  std::shared_ptr<const OpenKey> key;
  if (const LONG error = resolve_key(hKey, key); error != ERROR_SUCCESS) return error;
  if ((key->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // A null data pointer is allowed only with zero length, and the span passed below is then empty.
  if (cbData > kMaxValueBytes || (lpData == nullptr && cbData != 0)) return ERROR_INVALID_PARAMETER;
  const std::u16string_view name = view(lpValueName);
  if (const LONG error = check_value_name(name); error != ERROR_SUCCESS) return error;
  std::shared_ptr<Database> db;
  // Setting a value on the root may create the database file; on any other key a missing file
  // means the key was deleted.
  if (const LONG error = connect_for(*key, key->id == kRootKey, db); error != ERROR_SUCCESS) return error;
  auto lock = db->lock();
  return db->transaction([&]() -> LONG {
    return db->set_value(key->id, name, dwType, std::span<const BYTE>(lpData, lpData ? cbData : 0));
  });
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::shared_ptr<const OpenKey> key;
  if (const LONG error = resolve_key(hKey, key); error != ERROR_SUCCESS) return error;
  if ((key->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::u16string_view name = view(lpValueName);
  if (const LONG error = check_value_name(name); error != ERROR_SUCCESS) return error;
  std::shared_ptr<Database> db;
  if (const LONG error = connect_for(*key, false, db); error != ERROR_SUCCESS) return error;
  auto lock = db->lock();
  // A missing value makes delete_value return ERROR_FILE_NOT_FOUND, which rolls the transaction
  // back and is returned as is.
  return db->transaction([&]() -> LONG { return db->delete_value(key->id, name); });
}

LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const OpenKey> parent;
  if (const LONG error = resolve_key(hKey, parent); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string_view> components;
  if (const LONG error = split_key_path(view(lpSubKey), components); error != ERROR_SUCCESS) return error;
  // An empty or bare-backslash subkey names the parent itself, which this call does not delete.
  if (components.empty()) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Database> db;
  if (const LONG error = connect_for(*parent, false, db); error != ERROR_SUCCESS) return error;
  auto lock = db->lock();
  const std::string folded = folded_child_path(parent->folded_path, components);
  KeyId id = kRootKey;
  // Looked up before the writability check, so a missing key reports ERROR_FILE_NOT_FOUND, or
  // ERROR_KEY_DELETED for a deleted parent, even on a read-only store.
  if (const LONG found = db->find_key(folded, id); found != ERROR_SUCCESS) {
    if (found == ERROR_FILE_NOT_FOUND) {
      if (const LONG alive = db->check_alive(parent->id); alive != ERROR_SUCCESS) return alive;
    }
    return found;
  }
  if (!db->writable()) return ERROR_ACCESS_DENIED;
  return db->transaction([&]() -> LONG {
    KeyId current = kRootKey;
    // Looked up again inside the transaction, since the first lookup ran outside it; delete_key
    // refuses a key that still has subkeys.
    if (const LONG found = db->find_key(folded, current); found != ERROR_SUCCESS) return found;
    return db->delete_key(current);
  });
}

LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                          LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME /*lpftLastWriteTime*/) {
  if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const OpenKey> key;
  if (const LONG error = resolve_key(hKey, key); error != ERROR_SUCCESS) return error;
  if ((key->access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Database> db;
  const LONG connected = connect_for(*key, false, db);
  // Only the root can get here with a missing file, which means no subkeys, so enumeration ends at
  // once.
  if (connected == ERROR_FILE_NOT_FOUND) return ERROR_NO_MORE_ITEMS;
  if (connected != ERROR_SUCCESS) return connected;
  auto lock = db->lock();
  std::u16string name;
  if (const LONG error = db->enum_key(key->id, dwIndex, name); error != ERROR_SUCCESS) return error;
  // Room is needed for the terminator; e.g. a 5-character name needs *lpcchName of at least 6. On
  // failure *lpcchName is left unchanged, and on success it excludes the terminator.
  if (name.size() + 1 > *lpcchName) return ERROR_MORE_DATA;
  std::memcpy(lpName, name.data(), name.size() * sizeof(char16_t));
  lpName[name.size()] = u'\0';
  *lpcchName = static_cast<DWORD>(name.size());
  // Keys have no class here, so any class buffer gets an empty string and length zero.
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = u'\0';
  if (lpcchClass != nullptr) *lpcchClass = 0;
  return ERROR_SUCCESS;
}

LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
      (lpData != nullptr && lpcbData == nullptr))
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const OpenKey> key;
  if (const LONG error = resolve_key(hKey, key); error != ERROR_SUCCESS) return error;
  if ((key->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Database> db;
  const LONG connected = connect_for(*key, false, db);
  if (connected == ERROR_FILE_NOT_FOUND) return ERROR_NO_MORE_ITEMS;
  if (connected != ERROR_SUCCESS) return connected;
  auto lock = db->lock();
  LONG result = ERROR_SUCCESS;
  const LONG found = db->enum_value(
      key->id, dwIndex, [&](std::u16string_view name, DWORD type, std::span<const BYTE> data) {
        if (lpType) *lpType = type;
        // Both buffers are checked before anything is copied, so ERROR_MORE_DATA leaves the name
        // untouched while type and data size are still reported.
        const bool name_fits = name.size() + 1 <= *lpcchValueName;
        const bool data_fits = lpData == nullptr || data.size() <= *lpcbData;
        if (lpcbData) *lpcbData = static_cast<DWORD>(data.size());
        if (!name_fits || !data_fits) {
          result = ERROR_MORE_DATA;
          return;
        }
        std::memcpy(lpValueName, name.data(), name.size() * sizeof(char16_t));
        lpValueName[name.size()] = u'\0';
        *lpcchValueName = static_cast<DWORD>(name.size());
        if (lpData != nullptr && !data.empty()) std::memcpy(lpData, data.data(), data.size());
      });
  return found != ERROR_SUCCESS ? found : result;
}
