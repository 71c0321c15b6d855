// Runs the event-service daemon for a test: registers it in the current machine
// root, starts it, waits until it listens, and stops it when the object ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>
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

  // Registers and starts the daemon; true once it reports that it listens
  // (a READY=1 datagram on its NOTIFY_SOCKET), false when it exits instead.
  bool start() {
    if (run_and_wait(binary_, "/RegServer") != 0) return false;
    static int counter = 0;
    const std::string notify =
        (plat::machine_root() / ("notify-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (notify.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, notify.c_str(), notify.size() + 1);
    const int listener = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ::unlink(notify.c_str());
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      if (listener >= 0) ::close(listener);
      return false;
    }
    const std::string log = log_path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The log goes to a file in the machine root, where the test can read it.
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
      ::setenv("NOTIFY_SOCKET", notify.c_str(), 1);
      ::execl(binary_.c_str(), binary_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    bool ready = false;
    // Readiness, not timing: wait in short steps, for a generous while at most.
    for (int step = 0; pid_ > 0 && !ready && step < 300; ++step) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 100) == 1) {
        char message[64] = {};
        const ssize_t n = ::recv(listener, message, sizeof(message) - 1, 0);
        ready = n > 0 && std::string_view(message, static_cast<std::size_t>(n)) == "READY=1";
      } else {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // exited without becoming ready
      }
    }
    ::close(listener);
    ::unlink(notify.c_str());
    return ready;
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
