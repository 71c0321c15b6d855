// The calling thread's last-error value.
#pragma once

#include "windef.h"

void SetLastError(DWORD code);
DWORD GetLastError();
