#include "errhandlingapi.h"

namespace {
// Each thread has its own last error, as the API promises.
thread_local DWORD last_error = 0;
}  // namespace

void SetLastError(DWORD code) { last_error = code; }

DWORD GetLastError() { return last_error; }
