// The machine root: the one directory that holds all machine-wide state (the
// registry database, the named-object namespace, the service sockets).
#pragma once

#include <filesystem>

namespace plat {

// Environment variable that points the machine root elsewhere (tests, the run
// command). Without it the system install's path is used.
inline constexpr const char* kMachineRootVariable = "MACHINE_ROOT";
inline constexpr const char* kSystemMachineRoot = "/var/lib/quarl/machine";

// Read anew on every call, so a process (a test) may switch machines.
std::filesystem::path machine_root();

}  // namespace plat
