// Runs the event-service daemon for a test: registers it in the current machine
// root, starts it, waits until it listens, and stops it when the object ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "eventservice.h"
#include "plat/com/channel.h"
#include "plat/machine_root.h"

namespace event_service::testing {

inline int run_and_wait(const std::string& binary, const char* argument) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(binary.c_str(), binary.c_str(), argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DaemonProcess {
 public:
  explicit DaemonProcess(std::string binary) : binary_(std::move(binary)) {}
  ~DaemonProcess() { stop(SIGTERM); }
  DaemonProcess(const DaemonProcess&) = delete;
  DaemonProcess& operator=(const DaemonProcess&) = delete;

  // Registers and starts the daemon; true once its socket is there.
  bool start() {
    if (run_and_wait(binary_, "/RegServer") != 0) return false;
    const auto socket = plat::com::local_server_socket(CLSID_EventService);
    const std::string log = log_path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The log goes to a file in the machine root, where the test can read it.
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
      ::execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) return false;
    // Readiness, not timing: give up only after a generous number of tries.
    for (int i = 0; i < 1000; ++i) {
      if (std::filesystem::exists(socket)) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Sends `signal` and reaps the daemon; its exit status (-signal when killed).
  int stop(int signal) {
    if (pid_ <= 0) return 0;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  pid_t pid() const { return pid_; }
  static std::filesystem::path log_path() { return plat::machine_root() / "event-service.log"; }

 private:
  std::string binary_;
  pid_t pid_ = -1;
};

}  // namespace event_service::testing
