#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/shell/launch_rules.h"
#include "plat/utf16.h"
#include "shellapi.h"

namespace {

namespace fs = std::filesystem;

// Any value above 32 means success; the platform gives no handle here either.
constexpr INT kLaunched = 42;

HINSTANCE result(INT code) { return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code)); }

// What failed in the child, and how.
enum class Stage : int { kNone = 0, kFork, kChdir, kExec };
struct Failure {
  Stage stage = Stage::kNone;
  int error = 0;
};

INT code_for(const Failure& failure) {
  if (failure.error == EACCES || failure.error == EPERM) return SE_ERR_ACCESSDENIED;
  switch (failure.stage) {
    case Stage::kChdir:
      return SE_ERR_PNF;
    case Stage::kExec:
      return failure.error == ENOENT ? SE_ERR_NOASSOC : SE_ERR_OOM;
    default:
      return SE_ERR_OOM;
  }
}

// Where the document is, seen from the directory xdg-open will run in.
fs::path document_location(const std::string& document, const std::string& directory) {
  fs::path path(document);
  if (path.is_absolute() || directory.empty()) return path;
  return fs::path(directory) / path;
}

INT check_document(const std::string& document, const std::string& directory) {
  if (plat::shell::names_a_scheme(document)) return 0;
  fs::path location = document_location(document, directory);
  std::error_code error;
  if (fs::exists(location, error)) return 0;
  fs::path parent = location.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error)) return SE_ERR_PNF;
  return SE_ERR_FNF;
}

[[noreturn]] void report_and_exit(int fd, Stage stage) {
  Failure failure{stage, errno};
  (void)!write(fd, &failure, sizeof failure);
  _exit(127);
}

// Starts `tool document` in `directory` as a grandchild, so that it belongs to
// init once the short-lived child has been reaped. A pipe that closes on exec
// tells whether the exec happened, or what failed before it.
Failure spawn_detached(const std::string& tool, const std::string& document, const std::string& directory) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {Stage::kFork, errno};
  // Everything the children need is built before fork: after it, only
  // async-signal-safe calls.
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(document.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) {
    Failure failure{Stage::kFork, errno};
    close(report[0]);
    close(report[1]);
    return failure;
  }
  if (child == 0) {
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild < 0) report_and_exit(report[1], Stage::kFork);
    if (grandchild > 0) _exit(0);
    setsid();
    if (!directory.empty() && chdir(directory.c_str()) != 0) report_and_exit(report[1], Stage::kChdir);
    execv(tool.c_str(), argv);
    report_and_exit(report[1], Stage::kExec);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Failure failure;
  ssize_t got;
  while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return got == static_cast<ssize_t>(sizeof failure) ? failure : Failure{};
}

}  // namespace

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR, LPCWSTR lpDirectory, INT) {
  if (lpFile == nullptr || lpFile[0] == u'\0') return result(SE_ERR_FNF);
  if (!plat::shell::is_open_verb(lpOperation)) return result(SE_ERR_NOASSOC);

  std::string document = plat::to_utf8(lpFile);
  std::string directory = lpDirectory ? plat::to_utf8(lpDirectory) : std::string();
  std::error_code error;
  if (!directory.empty() && !fs::is_directory(directory, error)) return result(SE_ERR_PNF);
  if (INT code = check_document(document, directory)) return result(code);

  const char* search_path = std::getenv("PATH");
  auto tool = plat::shell::find_on_path("xdg-open", search_path ? search_path : "/usr/local/bin:/usr/bin:/bin");
  if (!tool) return result(SE_ERR_NOASSOC);

  Failure failure = spawn_detached(*tool, document, directory);
  if (failure.stage != Stage::kNone) return result(code_for(failure));
  return result(kLaunched);
}
