// Mutexes: ownership is recorded in the object's shared state as the owning
// process and thread, so it is the same for every process holding the mutex.
#include <sys/syscall.h>
#include <unistd.h>

#include "errhandlingapi.h"
#include "named_object.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

using plat::kernel::NamedObject;
using plat::kernel::ObjectState;
using plat::kernel::ObjectType;

std::int32_t this_process() { return static_cast<std::int32_t>(getpid()); }
std::int32_t this_thread() { return static_cast<std::int32_t>(syscall(SYS_gettid)); }

}  // namespace

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName) {
  plat::kernel::NewObject request{ObjectType::Mutex, {}, 0, false};
  if (bInitialOwner) {
    request.state.mutex_owner_pid = this_process();
    request.state.mutex_owner_tid = this_thread();
    request.state.mutex_count = 1;
  }
  bool created = false;
  // Initial ownership goes only with a mutex this call creates.
  return plat::kernel::create_object(request, lpMutexAttributes, lpName, MUTEX_ALL_ACCESS, &created);
}

HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  return plat::kernel::open_object(ObjectType::Mutex, dwDesiredAccess, lpName);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto mutex = plat::kernel::lookup_object<NamedObject>(hMutex, ObjectType::Mutex);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool owned = false;
  const bool updated = mutex->update_state([&](ObjectState& state) {
    owned = state.mutex_count > 0 && state.mutex_owner_pid == this_process() && state.mutex_owner_tid == this_thread();
    if (!owned) return;
    if (--state.mutex_count == 0) {
      state.mutex_owner_pid = 0;
      state.mutex_owner_tid = 0;
    }
  });
  if (!updated) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!owned) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
