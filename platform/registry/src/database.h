// One connection to a machine's registry database, with the statements the
// registry functions need. Not thread-safe by itself: callers hold lock().
#pragma once

#include <windef.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat::registry {

// A non-owning callable reference, so that reads hand out data without copying
// it into a container first and without allocating.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
  FunctionRef(F&& f)  // NOLINT: implicit on purpose
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, Args... args) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(args...); }) {}
  R operator()(Args... args) const { return call_(object_, args...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

using KeyId = std::int64_t;
constexpr KeyId kRootKey = 0;

class Database {
 public:
  // Opens `file`; with `create` the file (and its directory) is created when
  // missing. A missing file without `create` is ERROR_FILE_NOT_FOUND. A file that
  // is not a registry database is ERROR_BADDB / ERROR_REGISTRY_CORRUPT and is left
  // exactly as it is.
  static LONG open(const std::filesystem::path& file, bool create, std::unique_ptr<Database>& out);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
  bool writable() const { return writable_; }

  // Reads; each is its own consistent snapshot.
  LONG find_key(std::string_view folded_path, KeyId& id);           // 2 when missing
  LONG check_alive(KeyId id);                                      // 1018 when deleted
  LONG read_value(KeyId key, std::string_view folded_name,
                  FunctionRef<void(DWORD type, std::span<const BYTE> data)> sink);  // 2 when missing
  LONG enum_key(KeyId key, DWORD index, std::u16string& name);    // 259 past the end
  LONG enum_value(KeyId key, DWORD index,
                  FunctionRef<void(std::u16string_view name, DWORD type, std::span<const BYTE> data)> sink);

  // Writes: `body` runs inside one immediate transaction, committed durably
  // when it returns ERROR_SUCCESS and rolled back otherwise.
  LONG transaction(FunctionRef<LONG()> body);
  // Inside a transaction only.
  LONG create_path(KeyId parent, std::string_view parent_folded,
                   const std::vector<std::u16string_view>& components, KeyId& id, bool& created);
  LONG set_value(KeyId key, std::u16string_view name, DWORD type, std::span<const BYTE> data);
  LONG delete_value(KeyId key, std::u16string_view name);           // 2 when missing
  LONG delete_key(KeyId id);                                          // 5 when it has subkeys
  LONG delete_tree(std::string_view folded_path);

  // Folded path of a live key ("" for the root).
  LONG folded_path_of(KeyId id, std::string& folded);

 private:
  enum Stmt {
    kFindKey, kKeyAlive, kGetValue, kEnumKey, kEnumValue, kInsertKey, kUpsertValue, kDeleteValue,
    kHasChild, kDeleteKeyRow, kDeleteKeyValues, kDeleteTreeValues, kDeleteTreeKeys, kPathOf, kStmtCount
  };
  explicit Database(sqlite3* db) : db_(db) {}
  LONG ready(bool for_write);
  LONG create_schema();
  LONG statement(Stmt which, sqlite3_stmt*& out);
  LONG fail(int rc);

  sqlite3* db_;
  std::mutex mutex_;
  bool writable_ = false;
  bool empty_ = false;        // no schema yet: nothing to read
  bool sync_set_ = false;
  bool ours_ = false;         // the file carries this registry's application id
  sqlite3_stmt* statements_[kStmtCount] = {};
};

// Maps an SQLite result to the registry's error code.
LONG error_from_sqlite(int rc, int system_errno);

}  // namespace plat::registry
