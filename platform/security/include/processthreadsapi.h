// The current process and its access token.
#pragma once

#include "windef.h"

// The pseudo handle that stands for the calling process; it need not be closed.
inline HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

// Only the current process can be named. The token handle is closed with CloseHandle.
BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
