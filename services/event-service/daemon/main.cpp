// quarl-event-service: the resident event service. Runs in the foreground and
// logs to stderr; SIGTERM or SIGINT end it cleanly.
//   quarl-event-service              serve until stopped
//   quarl-event-service /RegServer   register this executable as the class's local server
//   quarl-event-service /UnregServer remove that registration
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "class_registration.h"
#include "event_service_object.h"
#include "eventservice.h"
#include "objbase.h"
#include "plat/com/local_server.h"
#include "plat/utf16.h"

namespace {

// Stamps each line with UTC time to the second and flushes after every line.
void log_line(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::fprintf(stderr, "%s quarl-event-service: %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

bool option_is(std::string_view arg, std::string_view name) {
  // Accepts a slash or a dash prefix and compares case-insensitively, so -regserver and /RegServer
  // both match; a bare name without a prefix does not.
  if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) return false;
  arg.remove_prefix(1);
  if (arg.size() != name.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(arg[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  }
  return true;
}

// Tells a supervisor that waits for it (systemd's Type=notify, the tests) that
// the socket is ready: a "READY=1" datagram to $NOTIFY_SOCKET.
void notify_ready() {
  const char* target = std::getenv("NOTIFY_SOCKET");
  if (target == nullptr || *target == '\0') return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::strlen(target);
  // A path of sizeof(sun_path) bytes or more is skipped, and nothing is sent.
  if (length >= sizeof(address.sun_path)) return;
  std::memcpy(address.sun_path, target, length);
  if (address.sun_path[0] == '@') address.sun_path[0] = '\0';  // abstract namespace
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // The message is sent without its trailing NUL. The address length counts only the path's bytes,
  // which an abstract name needs because it has no terminator.
  static const char kReady[] = "READY=1";
  ::sendto(fd, kReady, sizeof(kReady) - 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
           static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length));
  ::close(fd);
}

std::u16string own_path() {
  std::error_code ec;
  // An unreadable link gives an empty path.
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return plat::to_utf16(ec ? std::string() : path.string());
}

int serve() {
  // Signals arrive through a descriptor, so the poll loop sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Signals must be blocked before signalfd is used, or they would take their default action and
  // end the process instead of being read from the descriptor.
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return 1;
  const int stop_fd = signalfd(-1, &signals, SFD_CLOEXEC);
  if (stop_fd < 0) return 1;
  ::signal(SIGPIPE, SIG_IGN);

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  event_service::ServiceState state(log_line);
  int status = 0;
  {
    // The factory and the server live in this block, so they are destroyed before CoUninitialize
    // below.
    IClassFactory* factory = event_service::EventServiceFactory::create(state);
    if (factory == nullptr) return 1;
    plat::com::LocalServer server(CLSID_EventService, factory);
    // Drops the reference that create returned.
    factory->Release();
    // After each round, the applies staged during it are written once through
    // ServiceState::commit_staged.
    server.set_round_end([&state] { return state.commit_staged(); });
    const HRESULT hr = server.listen();
    if (FAILED(hr)) {
      char text[16];
      std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(hr));
      log_line("cannot listen on " + server.socket_path().string() + ": " + text);
      status = 1;
    } else {
      log_line("serving on " + server.socket_path().string());
      // Readiness is announced only after listen succeeded.
      notify_ready();
      // stop_fd carries the blocked SIGTERM and SIGINT to the server loop.
      server.run(stop_fd);
      log_line("stopping");
    }
  }
  CoUninitialize();
  ::close(stop_fd);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The registration options are taken only as the sole argument; the exit code is 0 on success
  // and 1 on any registry error.
  if (argc == 2 && option_is(argv[1], "RegServer")) {
    const LONG rc = event_service::register_server(own_path());
    if (rc != 0) log_line("registration failed: error " + std::to_string(rc));
    return rc == 0 ? 0 : 1;
  }
  if (argc == 2 && option_is(argv[1], "UnregServer")) {
    const LONG rc = event_service::unregister_server();
    if (rc != 0) log_line("unregistration failed: error " + std::to_string(rc));
    return rc == 0 ? 0 : 1;
  }
  // Any other argument list prints the usage line and exits with 2.
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [/RegServer | /UnregServer]\n", argv[0]);
    return 2;
  }
  return serve();
}
