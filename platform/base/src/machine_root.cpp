/*
 * Resolves the machine root: MACHINE_ROOT when it is set and non-empty, else the system install's
 * path.
 */
#include "plat/machine_root.h"

#include <cstdlib>

namespace plat {

std::filesystem::path machine_root() {
  const char* value = std::getenv(kMachineRootVariable);
  if (value != nullptr && *value != '\0') return std::filesystem::path(value);
  return std::filesystem::path(kSystemMachineRoot);
}

}  // namespace plat
