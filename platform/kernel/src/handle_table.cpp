/*
 * Keeps the process-wide table that turns handles into shared references to kernel objects, each
 * with the access granted to it. insert_handle issues values, lookup_handle copies entries out and
 * close_handle removes them, all under one mutex.
 */
#include "plat/kernel/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "winerror.h"

namespace plat::kernel {

namespace {

// The process's handle table: one per process, as handles are process-wide.
struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, HandleEntry> entries;
  // Values start at 4 and step by 4, so a handle is never null and never the all-ones
  // INVALID_HANDLE_VALUE.
  std::uintptr_t next = 4;
};

Table& table() {
  static Table* instance = new Table;  // outlives every static destructor that closes handles
  return *instance;
}

}  // namespace

HANDLE insert_handle(std::shared_ptr<KernelObject> object, ACCESS_MASK granted) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  std::uintptr_t value = t.next;
  t.next += 4;
  t.entries.emplace(value, HandleEntry{std::move(object), granted});
  return reinterpret_cast<HANDLE>(value);
}

std::optional<HandleEntry> lookup_handle(HANDLE handle) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.entries.end()) return std::nullopt;
  // A copy, so the object stays alive for the caller even if the handle is closed meanwhile.
  return it->second;
}

bool close_handle(HANDLE handle) {
  std::shared_ptr<KernelObject> released;
  {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.entries.end()) return false;
    // Moved out so the object's destructor, which may take other locks and touch files, runs after
    // the table lock is released.
    released = std::move(it->second.object);
    t.entries.erase(it);
  }
  return true;
}

}  // namespace plat::kernel

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!plat::kernel::close_handle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
