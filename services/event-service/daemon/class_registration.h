// The service's class registration: LocalServer32 names this executable.
#pragma once

#include <string>

#include "windef.h"

namespace event_service {

// Both are one registry transaction; a registry error code.
LONG register_server(const std::u16string& executable_path);
LONG unregister_server();

}  // namespace event_service
