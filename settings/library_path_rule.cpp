/*
 * Accepts a registry value as a library path only if it is a string type whose bytes form a
 * NUL-terminated UTF-16 string within the size limit.
 */
#include "library_path_rule.h"

#include <winreg.h>

bool IsUsableLibraryPath(DWORD type, std::span<const BYTE> data) {
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  if (data.empty() || data.size() > kLibraryPathMaxBytes || data.size() % 2 != 0) return false;
  return data[data.size() - 2] == 0 && data[data.size() - 1] == 0;
}
