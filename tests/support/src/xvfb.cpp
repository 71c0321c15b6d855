/*
 * Starts a private Xvfb, learns the display number it chose through -displayfd, and stops it
 * later; also runs xdotool against a display with its stdout captured. The constructor passes the
 * write end of a close-on-exec pipe by descriptor number, clears close-on-exec only in the child,
 * and reads digits up to a newline; stop and wait_exit reap the processes started here.
 */
#include "plat/testing/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace plat::testing {
namespace {

// How long Xvfb may take to come up before the test gives up on it.
constexpr int kStartLimitMs = 30000;

// Returns the exit code, or -1 when waitpid fails for a reason other than EINTR or the process
// ended by a signal.
int wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb removes its lock file and socket on SIGTERM; one that does not go in
// five seconds is killed outright, so that a test never hangs on it.
void stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  wait_exit(pid);
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  // Close-on-exec keeps both ends out of any other program exec'd meanwhile; only the child
  // re-enables the write end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The descriptor keeps its number across fork and exec, so fd 5 becomes "-displayfd 5".
  const std::string fd_arg = std::to_string(fds[1]);
  // For example 1024x768x24, a 24-bit-deep screen.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb", "-displayfd", fd_arg.c_str(), "-screen", "0", screen.c_str(),
                        "-nolisten", "tcp", "-noreset", nullptr};
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent already died before the death signal was armed, the child exits instead of
    // running orphaned.
    if (::getppid() != parent) ::_exit(127);
    ::fcntl(fds[1], F_SETFD, 0);  // the write end crosses exec
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execvp("Xvfb", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  bool done = false;
  while (!done) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, kStartLimitMs);
    if (ready < 0 && errno == EINTR) continue;
    char c = 0;
    // One byte at a time so reading stops exactly at the newline; a timeout, end of file or read
    // error leaves done false.
    if (ready <= 0 || ::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') {
      done = true;
    } else {
      number.push_back(c);
    }
  }
  ::close(fds[0]);
  // An empty line before the newline counts as failure too.
  if (!done || number.empty()) {
    stop(pid_);
    throw std::runtime_error("Xvfb did not start");
  }
  // Xvfb writing "99\n" gives ":99".
  display_ = ":" + number;
}

Xvfb::~Xvfb() { stop(pid_); }

CommandResult run_xdotool(const std::string& display, const std::vector<std::string>& args) {
  CommandResult result;
  // Same environment copy as for openbox, with DISPLAY pointed at the given display.
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_strings.emplace_back(*e);
  }
  env_strings.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings{"xdotool"};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out[2];
  // A pipe failure returns exit code -1 with no output.
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout goes to the pipe; stderr is inherited.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // When spawning fails, exit_code stays -1.
  if (rc == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(n));
    }
    result.exit_code = wait_exit(pid);
  }
  ::close(out[0]);
  return result;
}

}  // namespace plat::testing
