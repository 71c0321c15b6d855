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

// Asks the local server executing this call to hold its reply until the end of
// the server's current round, when the server's round-end work runs once for
// all such replies (group commit); a failure of that work replaces their
// HRESULT. False when the call cannot be deferred (an in-process call, or a
// server without round-end work): the method must then finish its work itself.
bool defer_reply_to_round_end();

}  // namespace plat::com
