/*
 * Stores HKEY_LOCAL_MACHINE in an SQLite file. The keys table holds one row per key with its
 * parent, original and folded name and a unique folded path, and vals holds each key's values
 * keyed by folded name. Database::open checks the raw header, opens the connection and calls
 * ready, which tells a blank file (no keys yet) from a foreign database. Reads go through lazily
 * prepared statements that a Reset guard releases after each step. Writes run inside transaction,
 * which creates the schema on first use, and every SQLite result is mapped to a Win32 code by
 * error_from_sqlite.
 */
#include "database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winreg.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "key_name.h"

namespace plat::registry {

namespace {

// Identifies a database created by this registry ("QREG").
constexpr int kApplicationId = 0x51524547;
// How long a statement waits for another process's lock before SQLITE_BUSY, which becomes
// ERROR_TIMEOUT.
constexpr int kBusyTimeoutMs = 5000;

// Readers need nothing but read access to the file (a user reading a system
// install), so the store keeps a rollback journal: a write-ahead log would make
// every reader create or write its shared-memory index.
constexpr const char* kSchema =
    "PRAGMA journal_mode=DELETE;"
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  folded_name BLOB NOT NULL,"
    "  folded_path BLOB NOT NULL UNIQUE);"
    "CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, folded_name);"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL,"
    "  folded_name BLOB NOT NULL,"
    "  name BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, folded_name)) WITHOUT ROWID;"
    "PRAGMA application_id=1364346183;"
    "COMMIT;";
// Ties the constant to the number written into the schema text, so the two cannot drift apart.
static_assert(kApplicationId == 1364346183, "the schema text carries the same number");

// Indexed by the Stmt enumerators, so the order here must match that enum.
constexpr const char* kSql[] = {
    /* kFindKey */ "SELECT id FROM keys WHERE folded_path=?1",
    /* kKeyAlive */ "SELECT 1 FROM keys WHERE id=?1",
    /* kGetValue */ "SELECT type, data FROM vals WHERE key=?1 AND folded_name=?2",
    /* kEnumKey */ "SELECT name FROM keys WHERE parent=?1 ORDER BY folded_name LIMIT 1 OFFSET ?2",
    /* kEnumValue */ "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY folded_name LIMIT 1 OFFSET ?2",
    /* kInsertKey */ "INSERT INTO keys(parent, name, folded_name, folded_path) VALUES(?1, ?2, ?3, ?4)",
    /* kUpsertValue */
    "INSERT INTO vals(key, folded_name, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, folded_name) DO UPDATE SET type=excluded.type, data=excluded.data",
    /* kDeleteValue */ "DELETE FROM vals WHERE key=?1 AND folded_name=?2",
    /* kHasChild */ "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1",
    /* kDeleteKeyRow */ "DELETE FROM keys WHERE id=?1",
    /* kDeleteKeyValues */ "DELETE FROM vals WHERE key=?1",
    /* kDeleteTreeValues */
    "DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE folded_path=?1 "
    "OR (folded_path>?2 AND folded_path<?3))",
    /* kDeleteTreeKeys */ "DELETE FROM keys WHERE folded_path=?1 OR (folded_path>?2 AND folded_path<?3)",
    /* kPathOf */ "SELECT folded_path FROM keys WHERE id=?1",
};
// Adding a statement requires a new enumerator and a new count here.
static_assert(std::size(kSql) == 14);

// Resets a statement when a read or write through it is done, so that no
// statement keeps a transaction (and an old snapshot) open.
class Reset {
 public:
  // Declare it after the statement is fetched and before binding, so every return path resets the
  // statement.
  explicit Reset(sqlite3_stmt* s) : s_(s) {}
  ~Reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Reset(const Reset&) = delete;
  Reset& operator=(const Reset&) = delete;

 private:
  sqlite3_stmt* s_;
};

// SQLITE_STATIC binds without copying, so the bytes must stay valid until the step that reads
// them.
void bind_blob(sqlite3_stmt* s, int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, never NULL.
  sqlite3_bind_blob(s, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

// SQLite returns a null pointer for a zero-length blob; the size is forced to 0 then, so callers
// always get an empty span rather than a null pointer with a length.
std::span<const BYTE> column_bytes(sqlite3_stmt* s, int column) {
  const void* data = sqlite3_column_blob(s, column);
  const int size = sqlite3_column_bytes(s, column);
  return {static_cast<const BYTE*>(data), static_cast<std::size_t>(data ? size : 0)};
}

// Reads the big-endian 32-bit integers of the SQLite file header.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Checks the file header before SQLite sees the file: a file that is not an
// SQLite database, or one cut short, is refused rather than reinterpreted.
LONG check_file(const std::filesystem::path& file, int& application_id) {
  // Left at 0 for an empty file, so ready later asks SQLite for the id once the tables exist.
  application_id = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ERROR_FILE_NOT_FOUND;
    if (errno == EACCES || errno == EPERM) return ERROR_ACCESS_DENIED;
    return ERROR_CANTOPEN;
  }
  struct stat st {};
  unsigned char header[100];
  const bool stat_ok = ::fstat(fd, &st) == 0;
  // An empty file is not read; a short read leaves got below 100 and is refused below.
  const ssize_t got = stat_ok && st.st_size > 0 ? ::pread(fd, header, sizeof header, 0) : 0;
  ::close(fd);
  if (!stat_ok) return ERROR_CANTREAD;
  if (st.st_size == 0) return ERROR_SUCCESS;  // a new, empty database
  // A non-empty file without the 16-byte SQLite magic, including one shorter than the 100-byte
  // header, is ERROR_BADDB.
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
    return ERROR_BADDB;
  // The page size is big-endian at offset 16, and the stored value 1 means 65536; anything below
  // 512 or not a power of two is refused.
  std::uint32_t page_size = (std::uint32_t{header[16]} << 8) | header[17];
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || (page_size & (page_size - 1)) != 0) return ERROR_BADDB;
  const std::uint32_t pages = be32(header + 28);
  // The page count at offset 28 is trusted only when the change counter at offset 24 matches the
  // version-valid-for number at offset 92, as the SQLite format defines.
  const bool size_valid = pages != 0 && std::memcmp(header + 24, header + 92, 4) == 0;
  // A truncated file is corrupt: with 4096-byte pages and 10 pages the file must hold at least
  // 40960 bytes.
  if (size_valid && static_cast<std::uint64_t>(st.st_size) < std::uint64_t{pages} * page_size)
    return ERROR_REGISTRY_CORRUPT;
  // The application id sits at offset 68; open compares it with kApplicationId to set ours_.
  application_id = static_cast<int>(be32(header + 68));
  return ERROR_SUCCESS;
}

}  // namespace

LONG error_from_sqlite(int rc, int system_errno) {
  // Masking drops extended codes: SQLITE_IOERR_READ (266) becomes SQLITE_IOERR (10) and falls to
  // ERROR_REGISTRY_IO_FAILED.
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // a database without this registry's tables
      return ERROR_BADDB;
    case SQLITE_CORRUPT:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN:
      return system_errno == EACCES || system_errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_CANTOPEN;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_TIMEOUT;
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return ERROR_INVALID_PARAMETER;
    case SQLITE_CONSTRAINT:
      // The schema's only constraints are NOT NULL and the unique folded path, which the code's
      // own writes keep, so a violation means the stored rows are inconsistent.
      return ERROR_REGISTRY_CORRUPT;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

LONG Database::open(const std::filesystem::path& file, bool create, std::unique_ptr<Database>& out) {
  int application_id = 0;
  LONG check = check_file(file, application_id);
  // Only a missing file may be created; the parent directories come first, because SQLite does not
  // create them.
  if (check == ERROR_FILE_NOT_FOUND && create) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return ec == std::errc::permission_denied || ec == std::errc::read_only_file_system
                       ? ERROR_ACCESS_DENIED
                       : ERROR_CANTWRITE;
    check = ERROR_SUCCESS;
  }
  if (check != ERROR_SUCCESS) return check;

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const LONG error = error_from_sqlite(rc, db ? sqlite3_system_errno(db) : 0);
    sqlite3_close_v2(db);
    // SQLITE_CANTOPEN hides the reason, so a directory that cannot be written is reported as
    // ERROR_ACCESS_DENIED.
    if (rc == SQLITE_CANTOPEN && create && error != ERROR_ACCESS_DENIED) {
      // Not creatable: the directory may not be written by this caller.
      return ::access(file.parent_path().c_str(), W_OK) != 0 ? ERROR_ACCESS_DENIED : error;
    }
    return error;
  }
  std::unique_ptr<Database> result(new Database(db));
  // A file that was empty at open reads id 0 here, and ready checks it again once the tables
  // exist.
  result->ours_ = application_id == kApplicationId;
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Extended codes are switched off so that results compare directly with the primary SQLITE_*
  // codes.
  sqlite3_extended_result_codes(db, 0);
  // With the rollback journal, a commit creates a journal file next to the database, so writing
  // needs the directory as well as the file to be writable.
  result->writable_ = sqlite3_db_readonly(db, "main") == 0 && ::access(file.parent_path().c_str(), W_OK) == 0;
  // Run once at open so that a foreign or damaged database fails here and never enters the cache.
  if (const LONG error = result->ready(false); error != ERROR_SUCCESS) return error;
  out = std::move(result);
  return ERROR_SUCCESS;
}

Database::~Database() {
  for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

// Pairs the code with the connection's last OS errno so SQLITE_CANTOPEN can become
// ERROR_ACCESS_DENIED.
LONG Database::fail(int rc) { return error_from_sqlite(rc, sqlite3_system_errno(db_)); }

// Prepares each statement on first use and keeps it in statements_ until the destructor finalizes
// it.
LONG Database::statement(Stmt which, sqlite3_stmt*& out) {
  if (statements_[which] == nullptr) {
    const int rc = sqlite3_prepare_v3(db_, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statements_[which], nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  out = statements_[which];
  return ERROR_SUCCESS;
}

// Finds out once whether the schema exists; an empty file is a registry
// without keys until the first write creates the tables. Anything else that
// lacks them is somebody else's database and is not touched.
LONG Database::ready(bool for_write) {
  // Once the find statement exists the schema is known to be there; while the file is still blank
  // this check fails, so each call looks again in case another process has created the tables
  // since.
  if (statements_[kFindKey] != nullptr && !empty_) return ERROR_SUCCESS;
  sqlite3_stmt* s = nullptr;
  const int rc = sqlite3_prepare_v3(db_, kSql[kFindKey], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc == SQLITE_OK) {
    // Tables of the right names are not enough: the file must be one this
    // registry created. The header read at open usually says so already; a
    // file that was empty then may have been set up by another process since.
    if (!ours_) {
      sqlite3_stmt* id = nullptr;
      int irc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &id, nullptr);
      if (irc == SQLITE_OK) irc = sqlite3_step(id);
      ours_ = irc == SQLITE_ROW && sqlite3_column_int(id, 0) == kApplicationId;
      sqlite3_finalize(id);
      if (!ours_) {
        sqlite3_finalize(s);
        return irc == SQLITE_ROW ? ERROR_BADDB : fail(irc);
      }
    }
    statements_[kFindKey] = s;
    empty_ = false;
    return ERROR_SUCCESS;
  }
  // Only SQLITE_ERROR, here a missing keys table, leads to the blank-file test; any other failure
  // is reported as it is.
  if ((rc & 0xFF) != SQLITE_ERROR) return fail(rc);
  sqlite3_stmt* count = nullptr;
  int crc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &count, nullptr);
  if (crc == SQLITE_OK) crc = sqlite3_step(count);
  // A file whose schema has no objects is a registry without keys; a file with other tables but
  // not this schema is ERROR_BADDB.
  const bool blank = crc == SQLITE_ROW && sqlite3_column_int(count, 0) == 0;
  sqlite3_finalize(count);
  if (crc != SQLITE_ROW) return fail(crc);
  if (!blank) return ERROR_BADDB;
  empty_ = true;
  if (!for_write) return ERROR_SUCCESS;
  // The schema text runs its own BEGIN IMMEDIATE and COMMIT, so this has to happen before
  // transaction opens its own transaction.
  if (const LONG error = create_schema(); error != ERROR_SUCCESS) return error;
  empty_ = false;
  // Rechecks through the normal path, which now prepares the find statement and reads the
  // application id the schema has just set.
  return ready(false);
}

LONG Database::create_schema() {
  if (!writable_) return ERROR_ACCESS_DENIED;
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(rc);
  }
  return ERROR_SUCCESS;
}

LONG Database::find_key(std::string_view folded_path, KeyId& id) {
  // The empty folded path is the root, which always exists and needs no database access.
  if (folded_path.empty()) {
    id = kRootKey;
    return ERROR_SUCCESS;
  }
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  // A blank registry holds only the root, so every other path is missing.
  if (empty_) return ERROR_FILE_NOT_FOUND;
  sqlite3_stmt* s = statements_[kFindKey];
  Reset reset(s);
  bind_blob(s, 1, folded_path);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    id = sqlite3_column_int64(s, 0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

// The root is always alive; on a blank registry every other id belongs to a deleted key.
LONG Database::check_alive(KeyId id) {
  if (id == kRootKey) return ERROR_SUCCESS;
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  if (empty_) return ERROR_KEY_DELETED;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kKeyAlive, s); error != ERROR_SUCCESS) return error;
  Reset reset(s);
  sqlite3_bind_int64(s, 1, id);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : fail(rc);
}

LONG Database::read_value(KeyId key, std::string_view folded_name,
                          FunctionRef<void(DWORD, std::span<const BYTE>)> sink) {
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  if (empty_) return ERROR_FILE_NOT_FOUND;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kGetValue, s); error != ERROR_SUCCESS) return error;
  {
    Reset reset(s);
    sqlite3_bind_int64(s, 1, key);
    bind_blob(s, 2, folded_name);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      // The span points into the statement's current row and is valid only during the sink call,
      // before Reset runs.
      sink(static_cast<DWORD>(sqlite3_column_int64(s, 0)), column_bytes(s, 1));
      return ERROR_SUCCESS;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // Without a row, the key itself is checked, so a deleted key gives ERROR_KEY_DELETED instead of
  // ERROR_FILE_NOT_FOUND.
  const LONG alive = check_alive(key);
  return alive == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : alive;
}

// Each index is a fresh LIMIT 1 OFFSET query over the subkeys in folded-name order, so index 0 is
// the first subkey in case-insensitive order.
LONG Database::enum_key(KeyId key, DWORD index, std::u16string& name) {
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  if (empty_) return ERROR_NO_MORE_ITEMS;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kEnumKey, s); error != ERROR_SUCCESS) return error;
  {
    Reset reset(s);
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, index);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto bytes = column_bytes(s, 0);
      name = name_from_bytes(bytes.data(), bytes.size());
      return ERROR_SUCCESS;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // Past the last subkey, a live key gives ERROR_NO_MORE_ITEMS and a deleted one its own error.
  const LONG alive = check_alive(key);
  return alive == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : alive;
}

LONG Database::enum_value(KeyId key, DWORD index,
                          FunctionRef<void(std::u16string_view, DWORD, std::span<const BYTE>)> sink) {
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  if (empty_) return ERROR_NO_MORE_ITEMS;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kEnumValue, s); error != ERROR_SUCCESS) return error;
  {
    Reset reset(s);
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, index);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto bytes = column_bytes(s, 0);
      // The name is copied out of the row before the sink runs; type and data are passed straight
      // from the row.
      const std::u16string name = name_from_bytes(bytes.data(), bytes.size());
      sink(name, static_cast<DWORD>(sqlite3_column_int64(s, 1)), column_bytes(s, 2));
      return ERROR_SUCCESS;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  const LONG alive = check_alive(key);
  return alive == ERROR_SUCCESS ? ERROR_NO_MORE_ITEMS : alive;
}

LONG Database::transaction(FunctionRef<LONG()> body) {
  // Checked before any SQL, so a read-only store fails without starting a transaction.
  if (!writable_) return ERROR_ACCESS_DENIED;
  // An acknowledged write must survive a crash of the machine, the first one
  // (which may create the tables) included.
  if (!sync_set_) {
    // Set once per connection before the first transaction, so that the commit in create_schema is
    // made durable as well.
    const int rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sync_set_ = true;
  }
  if (const LONG error = ready(true); error != ERROR_SUCCESS) return error;
  // IMMEDIATE takes the write lock at the start, so a busy store fails here after the busy timeout
  // instead of midway through the body.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  const LONG result = body();
  if (result != ERROR_SUCCESS) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const LONG error = fail(rc);
    // A failed COMMIT may leave the transaction open; it is rolled back only while SQLite still
    // reports one, so the connection is never left inside a transaction.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
  }
  return ERROR_SUCCESS;
}

// Walks the components below parent, finding or inserting each key. For "A\B" where only A exists,
// A is found, B is inserted with A as its parent, created becomes true and id is B's new rowid.
// created is true when at least one key was inserted.
LONG Database::create_path(KeyId parent, std::string_view parent_folded,
                           const std::vector<std::u16string_view>& components, KeyId& id, bool& created) {
  created = false;
  // A parent deleted since it was opened gives its error before anything is inserted.
  if (const LONG alive = check_alive(parent); alive != ERROR_SUCCESS) return alive;
  std::string folded(parent_folded);
  KeyId current = parent;
  for (const auto& part : components) {
    folded = folded_child_path(folded, {part});
    KeyId next = 0;
    const LONG found = find_key(folded, next);
    if (found == ERROR_FILE_NOT_FOUND) {
      sqlite3_stmt* s = nullptr;
      if (const LONG error = statement(kInsertKey, s); error != ERROR_SUCCESS) return error;
      Reset reset(s);
      const std::string name = name_bytes(part);
      const std::string folded_name = folded_key(part);
      sqlite3_bind_int64(s, 1, current);
      bind_blob(s, 2, name);
      bind_blob(s, 3, folded_name);
      bind_blob(s, 4, folded);
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return fail(rc);
      // The new key's id is the rowid of the row just inserted, and it becomes the parent of the
      // next component.
      next = sqlite3_last_insert_rowid(db_);
      created = true;
    } else if (found != ERROR_SUCCESS) {
      return found;
    }
    current = next;
  }
  id = current;
  return ERROR_SUCCESS;
}

LONG Database::set_value(KeyId key, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  // The root holds no values, matching validate in batch.cpp.
  if (key == kRootKey) return ERROR_ACCESS_DENIED;
  if (const LONG alive = check_alive(key); alive != ERROR_SUCCESS) return alive;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kUpsertValue, s); error != ERROR_SUCCESS) return error;
  // The upsert updates only type and data when the value exists, so the spelling of the name from
  // its first creation is kept.
  Reset reset(s);
  const std::string folded = folded_key(name);
  const std::string original = name_bytes(name);
  sqlite3_bind_int64(s, 1, key);
  bind_blob(s, 2, folded);
  bind_blob(s, 3, original);
  sqlite3_bind_int64(s, 4, type);
  bind_blob(s, 5, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  const int rc = sqlite3_step(s);
  return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG Database::delete_value(KeyId key, std::u16string_view name) {
  if (const LONG alive = check_alive(key); alive != ERROR_SUCCESS) return alive;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kDeleteValue, s); error != ERROR_SUCCESS) return error;
  Reset reset(s);
  const std::string folded = folded_key(name);
  sqlite3_bind_int64(s, 1, key);
  bind_blob(s, 2, folded);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) return fail(rc);
  // No deleted row means the value did not exist.
  return sqlite3_changes(db_) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG Database::delete_key(KeyId id) {
  if (id == kRootKey) return ERROR_ACCESS_DENIED;
  if (const LONG alive = check_alive(id); alive != ERROR_SUCCESS) return alive;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kHasChild, s); error != ERROR_SUCCESS) return error;
  {
    Reset reset(s);
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    // A key that still has subkeys cannot be deleted and gives ERROR_ACCESS_DENIED, as winreg.h
    // specifies.
    if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // The values go first, then the key row, inside the caller's transaction.
  for (Stmt which : {kDeleteKeyValues, kDeleteKeyRow}) {
    if (const LONG error = statement(which, s); error != ERROR_SUCCESS) return error;
    Reset reset(s);
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  return ERROR_SUCCESS;
}

LONG Database::delete_tree(std::string_view folded_path) {
  // The root cannot be deleted.
  if (folded_path.empty()) return ERROR_ACCESS_DENIED;
  // Descendants are exactly the paths between "<path>\" and "<path>]".
  std::string low(folded_path);
  low += '\0';
  low += '\\';
  std::string high(folded_path);
  high += '\0';
  high += ']';
  // Values are deleted before the keys, because the value query finds its keys through the keys
  // table.
  for (Stmt which : {kDeleteTreeValues, kDeleteTreeKeys}) {
    sqlite3_stmt* s = nullptr;
    if (const LONG error = statement(which, s); error != ERROR_SUCCESS) return error;
    Reset reset(s);
    bind_blob(s, 1, folded_path);
    bind_blob(s, 2, low);
    bind_blob(s, 3, high);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  return ERROR_SUCCESS;
}

LONG Database::folded_path_of(KeyId id, std::string& folded) {
  // The root's folded path is the empty string, which find_key maps back to kRootKey.
  if (id == kRootKey) {
    folded.clear();
    return ERROR_SUCCESS;
  }
  if (const LONG error = ready(false); error != ERROR_SUCCESS) return error;
  if (empty_) return ERROR_KEY_DELETED;
  sqlite3_stmt* s = nullptr;
  if (const LONG error = statement(kPathOf, s); error != ERROR_SUCCESS) return error;
  Reset reset(s);
  sqlite3_bind_int64(s, 1, id);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const auto bytes = column_bytes(s, 0);
    folded.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : fail(rc);
}

}  // namespace plat::registry
