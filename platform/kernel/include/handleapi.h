// Kernel object handles: mutexes, events, file mappings and access tokens are
// all closed through CloseHandle.
#pragma once

#include "windef.h"

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// FALSE with ERROR_INVALID_HANDLE for a value that is not an open handle.
BOOL WINAPI CloseHandle(HANDLE hObject);
