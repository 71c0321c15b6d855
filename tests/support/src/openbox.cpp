/*
 * Starts openbox on a given display, waits until it proves it manages the screen, and stops it
 * again. The constructor copies the environment with DISPLAY replaced, forks and execs openbox
 * with stdout on a pipe, and reads that pipe until the startup command's marker appears; the stop
 * helper is shared by the failure path and the destructor.
 */
#include "plat/testing/openbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace plat::testing {
namespace {

constexpr int kStartLimitMs = 30000;
constexpr const char* kReady = "openbox-ready";

void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  // SIGTERM first, then up to 500 checks 10 ms apart, about five seconds, before SIGKILL; it
  // returns early once the child is reaped or waitpid fails for a reason other than EINTR.
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool Openbox::installed() {
  const char* path = std::getenv("PATH");
  // A fallback search path is used when PATH is unset.
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // Entries are split on ':' and empty ones skipped, so "a::b" checks a and b only.
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/openbox").c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

Openbox::Openbox(const std::string& display) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // openbox runs the --startup command once it manages the screen; its echo
  // on our pipe says so.
  const std::string startup = std::string("echo ") + kReady;
  // The environment is built before the fork so the child only execs.
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_strings.emplace_back(*e);
  }
  env_strings.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  const char* argv[] = {"openbox", "--sm-disable", "--startup", startup.c_str(), nullptr};
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent already died before the death signal was armed, the child exits instead of
    // outliving it.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out[1], STDOUT_FILENO);
    // stdin and stderr go to /dev/null while stdout stays on the pipe.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execvpe("openbox", const_cast<char* const*>(argv), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  bool ready = false;
  while (!ready) {
    pollfd p{out[0], POLLIN, 0};
    // Each poll waits up to 30 seconds and the wait restarts after every chunk; a timeout or end
    // of file (openbox exited) leaves ready false.
    const int n = ::poll(&p, 1, kStartLimitMs);
    if (n < 0 && errno == EINTR) continue;
    char buffer[256];
    const ssize_t got = n > 0 ? ::read(out[0], buffer, sizeof buffer) : -1;
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
    // The whole accumulated text is searched, so a marker split across two reads is still found.
    ready = seen.find(kReady) != std::string::npos;
  }
  if (!ready) {
    stop(pid_);
    ::close(out[0]);
    throw std::runtime_error("openbox did not start");
  }
  // Kept open while openbox runs: a write to a closed pipe would kill it.
  output_ = out[0];
}

Openbox::~Openbox() {
  stop(pid_);
  ::close(output_);
}

}  // namespace plat::testing
