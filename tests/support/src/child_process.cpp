/*
 * Forks, runs the callable in the child, waits for it and turns the wait status into a
 * ChildResult.
 */
#include "plat/testing/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace plat::testing {

ChildResult run_in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 99;
    }
    std::exit(code);
  }
  ChildResult result;
  // A failed fork returns the defaults: not exited, exit code -1, no signal.
  if (pid < 0) return result;
  int status = 0;
  // Retried until the child is reaped, for instance after an interrupting signal.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace plat::testing
