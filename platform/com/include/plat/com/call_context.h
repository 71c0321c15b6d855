// Who is calling: the credentials of the client process of the call a local
// server is executing on this thread.
#pragma once

#include <sys/types.h>

#include <optional>

namespace plat::com {

struct CallerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Empty outside a call that came in over a socket (an in-process call).
std::optional<CallerCredentials> current_caller();

}  // namespace plat::com
