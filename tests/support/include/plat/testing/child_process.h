// Runs a function in a forked child and reports how it ended. Tests use it to
// check what a second process sees, or what happens at process exit.
#pragma once

#include <functional>

namespace plat::testing {

struct ChildResult {
  bool exited = false;  // ended through exit() or return
  int exit_code = -1;
  int signal = 0;       // the signal that ended it, if any
};

// The child runs `body` and exits with its result (through exit(), so that
// exit-time handlers run); an uncaught exception exits with 99.
ChildResult run_in_child(const std::function<int()>& body);

}  // namespace plat::testing
