// The framework's entry point, run in a program of its own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "afxwin.h"
#include "plat/testing/temp_machine_root.h"

extern char** environ;

namespace {

int run_probe(const std::string& mode) {
  const std::string setting = "MFC_PROBE_MODE=" + mode;
  std::vector<std::string> env_strings{setting};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("MFC_PROBE_MODE=", 0) != 0) env_strings.emplace_back(*e);
  }
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string path = MFC_ENTRY_PROBE;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1000;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1001;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1002;
}

}  // namespace

TEST(MfcEntryPoint, ExitCodeFollowsInitInstanceAndExitInstance) {
  plat::testing::TempMachineRoot machine;
  struct Case {
    const char* mode;
    int code;
  };
  const Case cases[] = {
      {"false", 42},                  // InitInstance FALSE: ExitInstance's result
      {"run", 7},                     // TRUE without a main window: Run ends at once, then ExitInstance
      {"throw", AFX_EXIT_EXCEPTION},  // a framework exception ends it with the failure code
      {"ole", 50},                    // OLE initialised and still up in ExitInstance
  };
  for (const auto& c : cases) EXPECT_EQ(run_probe(c.mode), c.code) << c.mode;
}
