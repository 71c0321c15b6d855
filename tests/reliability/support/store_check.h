// What a test asks of the registry database file itself.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace reliability {

// SQLite's own verdict on the file ("ok" when whole).
std::string integrity_check(const std::filesystem::path& database);

// The output of a program run with `args` (stdout and stderr together) and its
// exit status (-signal when a signal ended it).
struct RunResult {
  int status = -1;
  std::string output;
};
struct RunOptions {
  std::optional<uid_t> as_user;                  // switch to this uid (and gid) first; needs root
  std::filesystem::path cwd;                     // run there, when given
  std::map<std::string, std::string> env;        // set in its environment
};
RunResult run_program(const std::string& program, std::initializer_list<std::string> args,
                      const RunOptions& options = {});

}  // namespace reliability
