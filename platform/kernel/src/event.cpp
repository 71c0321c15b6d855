// Events: the signalled state lives in the object's shared state, so a
// change made through one process's handle is seen by all.
#include "errhandlingapi.h"
#include "named_object.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

using plat::kernel::NamedObject;
using plat::kernel::ObjectState;
using plat::kernel::ObjectType;

// Shared by SetEvent and ResetEvent. The lookup demands the Event type, so a mutex handle fails as
// an invalid handle, and it reports the rights recorded for this handle in granted.
BOOL set_signalled(HANDLE hEvent, bool signalled) {
  ACCESS_MASK granted = 0;
  auto event = plat::kernel::lookup_object<NamedObject>(hEvent, ObjectType::Event, &granted);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(granted & EVENT_MODIFY_STATE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A failing shared-state update is reported as an invalid handle, as a failed lookup is.
  if (!event->update_state([&](ObjectState& state) { state.event_signaled = signalled ? 1 : 0; })) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName) {
  plat::kernel::NewObject request{ObjectType::Event, {}, 0, false};
  request.state.event_manual_reset = bManualReset ? 1 : 0;
  request.state.event_signaled = bInitialState ? 1 : 0;
  bool created = false;
  // created is not looked at. When the name already exists, ERROR_ALREADY_EXISTS is left by
  // create_object.
  return plat::kernel::create_object(request, lpEventAttributes, lpName, EVENT_ALL_ACCESS, &created);
}

HANDLE WINAPI OpenEventW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  // bInheritHandle plays no part in opening the event.
  return plat::kernel::open_object(ObjectType::Event, dwDesiredAccess, lpName);
}

BOOL WINAPI SetEvent(HANDLE hEvent) { return set_signalled(hEvent, true); }
BOOL WINAPI ResetEvent(HANDLE hEvent) { return set_signalled(hEvent, false); }
