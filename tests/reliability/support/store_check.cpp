#include "store_check.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace reliability {

std::string integrity_check(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    verdict = "cannot open";
  } else {
    const int rc = sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          return 0;
        },
        &verdict, nullptr);
    if (rc != SQLITE_OK) verdict = std::string("error: ") + sqlite3_errmsg(db);
  }
  // Closed on the failure path too, because sqlite3_open_v2 can hand back a handle even when it
  // fails.
  sqlite3_close(db);
  return verdict;
}

RunResult run_program(const std::string& program, std::initializer_list<std::string> args,
                      const RunOptions& options) {
  int fds[2];
  RunResult result;
  // A pipe failure returns status -1 with empty output.
  if (::pipe(fds) != 0) return result;
  // The arguments are copied before the fork so the child has writable strings to point argv at.
  std::vector<std::string> owned(args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    // Distinct exit codes tell the steps apart: 126 for the directory, 125 for the user switch,
    // 127 for exec.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    // The group is set before the user, since after dropping root setgid would no longer be
    // allowed.
    if (options.as_user && (::setgid(*options.as_user) != 0 || ::setuid(*options.as_user) != 0)) ::_exit(125);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by SIGKILL reports -9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

}  // namespace reliability
