// Waiting on events and mutexes. The state lives in the object's file, shared
// by every process, so a wait looks at it under the state lock and, while the
// object is not signalled, looks again every millisecond until the timeout.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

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

bool process_gone(std::int32_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// One look at the state: WAIT_OBJECT_0 or WAIT_ABANDONED when the wait is
// satisfied (and the state taken), WAIT_TIMEOUT when not, WAIT_FAILED when
// the state cannot be read.
DWORD try_take(NamedObject& object) {
  DWORD outcome = WAIT_TIMEOUT;
  const bool ok = object.update_state([&](ObjectState& state) {
    if (object.type() == ObjectType::Event) {
      if (!state.event_signaled) return;
      if (!state.event_manual_reset) state.event_signaled = 0;
      outcome = WAIT_OBJECT_0;
      return;
    }
    const bool mine = state.mutex_owner_pid == this_process() && state.mutex_owner_tid == this_thread();
    const bool abandoned = state.mutex_count > 0 && !mine && process_gone(state.mutex_owner_pid);
    if (state.mutex_count > 0 && !mine && !abandoned) return;
    if (abandoned || state.mutex_count == 0) {
      state.mutex_owner_pid = this_process();
      state.mutex_owner_tid = this_thread();
      state.mutex_count = 0;
    }
    ++state.mutex_count;
    outcome = abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  });
  return ok ? outcome : WAIT_FAILED;
}

}  // namespace

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  ACCESS_MASK granted = 0;
  auto entry = plat::kernel::lookup_handle(hHandle);
  if (!entry || (entry->object->type() != ObjectType::Event && entry->object->type() != ObjectType::Mutex)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  granted = entry->granted;
  if (!(granted & SYNCHRONIZE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return WAIT_FAILED;
  }
  auto& object = static_cast<NamedObject&>(*entry->object);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  for (;;) {
    const DWORD outcome = try_take(object);
    if (outcome == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    if (outcome != WAIT_TIMEOUT) return outcome;
    if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
