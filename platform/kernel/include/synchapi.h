// Named mutexes and events, visible to every process of the machine.
//
// Names: "Global\name", "Local\name" and a plain "name" all denote the same
// object; the machine is one session. The rest of the name may not contain a
// backslash and is case-sensitive. A null name makes an unnamed object.
// Create on an existing name opens it (with the type's all-access right,
// checked against the object's DACL) and leaves ERROR_ALREADY_EXISTS; a name
// taken by an object of another type gives ERROR_INVALID_HANDLE.
#pragma once

#include "minwinbase.h"

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// FALSE with ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL WINAPI ReleaseMutex(HANDLE hMutex);

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName);
HANDLE WINAPI OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// Both need EVENT_MODIFY_STATE on the handle.
BOOL WINAPI SetEvent(HANDLE hEvent);
BOOL WINAPI ResetEvent(HANDLE hEvent);

// Events and mutexes; the handle needs SYNCHRONIZE. A mutex whose owning
// process has ended is taken with WAIT_ABANDONED. Waits look at the shared
// state every millisecond, so they suit presence checks and hand-overs, not
// high-rate signalling.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
