/*
 * Implements GetVersionExW: it checks that the caller's structure is non-null and that its size
 * field is exactly sizeof(OSVERSIONINFOW), reads the kernel release string with uname, and hands
 * it to fill_version_from_release. Each failure sets its own last error.
 */
#include <sys/utsname.h>

#include "errhandlingapi.h"
#include "plat/kernel/version_rules.h"
#include "sysinfoapi.h"
#include "winerror.h"

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  struct utsname names {};
  if (uname(&names) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  plat::kernel::fill_version_from_release(names.release, *lpVersionInformation);
  return TRUE;
}
