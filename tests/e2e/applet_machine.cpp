/*
 * Harness for the end-to-end tests: it spawns child programs and reaps them, runs command-line
 * tools and collects their output, reads and writes registry values through the REG_EXE tool,
 * keeps the event service running as a child, and drives and watches X windows through xdotool. A
 * Process owns its child, and its destructor kills and reaps the child unless wait_exit or
 * terminate has already reaped it. AppletMachine seeds the registry first and starts the service
 * last. wait_for_dialog polls find_windows and screenshot until the window looks painted and two
 * looks in a row agree.
 */
#include "applet_machine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "plat/display/x11.h"
#include "plat/testing/xvfb.h"

extern char** environ;

namespace e2e {
namespace {

// Copies the inherited environment minus every entry whose name one of the extras sets, then
// appends the extras. For example, the extra {"DISPLAY", ":5"} drops "DISPLAY=:0" and adds
// "DISPLAY=:5".
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : extra) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The pointers point into the strings' own buffers and end with the null that argv and envp need,
// so `strings` must outlive them and must not be resized meanwhile.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string reg_key_argument(const std::string& key) { return key; }

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
                 const std::filesystem::path& output) {
  // These local copies hold the buffers that argp and envp point into until posix_spawn has
  // returned.
  std::vector<std::string> args = argv;
  std::vector<std::string> envs = environment_with(env);
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(envs);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    // Only stderr is redirected, and it is appended to `output`; stdout is inherited.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  // posix_spawn does no PATH search, so argv[0] must be a path. rc is an error number, which is
  // why strerror(rc) is used rather than errno.
  const int rc = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
}

Process::~Process() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> Process::wait_exit(double seconds) {
  // A second call after the child was reaped returns nothing, because waitpid would no longer find
  // the child.
  if (reaped_) return std::nullopt;
  int status = 0;
  const bool ended = eventually(
      [&] {
        // WNOHANG makes each poll return at once; waitpid returns pid_ only once the child has
        // ended.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        return r == pid_;
      },
      seconds);
  if (!ended) return std::nullopt;
  reaped_ = true;
  // A child killed by a signal still counts as reaped, but it yields no status.
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

void Process::terminate() {
  if (reaped_ || pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  reaped_ = true;
}

int run(const std::vector<std::string>& argv, std::string* output) {
  int out[2];
  // dup2 in the child gives stdout a descriptor without close-on-exec, while both original pipe
  // ends close at exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> args = argv;
  std::vector<char*> argp = pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  // Unlike Process, this call searches PATH.
  const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(out[0]);
  // On a failed spawn both ends are already closed and no child exists to wait for.
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

AppletMachine::AppletMachine() {
  // The service starts only after these values and both registrations are in place.
  set_dword(kSettingsKey, "Enable", 1);
  set_dword(kSettingsKey, "Balloon", 1);
  set_dword(kSettingsKey, "Sense", 0);
  set_dword(kFeaturesKey, "KupStorageProtect", 1);
  if (run({REG_EXE, "add", kSharedDllsKey, "/v", "KrvUtils.dll", "/t", "REG_SZ", "/d", KRVUTILS_SO, "/f"}) != 0) {
    throw std::runtime_error("cannot register the driver-utility library");
  }
  if (run({SERVICE_EXE, "/RegServer"}) != 0) throw std::runtime_error("cannot register the event service");
  start_service();
}

AppletMachine::~AppletMachine() { stop_service(); }

void AppletMachine::set_dword(const std::string& key, const std::string& name, unsigned value) {
  if (run({REG_EXE, "add", reg_key_argument(key), "/v", name, "/t", "REG_DWORD", "/d", std::to_string(value), "/f"}) !=
      0) {
    throw std::runtime_error("reg add failed for " + key + " " + name);
  }
}

void AppletMachine::delete_key(const std::string& key) {
  if (run({REG_EXE, "delete", reg_key_argument(key), "/f"}) != 0) throw std::runtime_error("reg delete failed");
}

std::optional<unsigned> AppletMachine::dword(const std::string& key, const std::string& name) {
  std::string out;
  if (run({REG_EXE, "query", reg_key_argument(key), "/v", name}, &out) != 0) return std::nullopt;
  // Takes the first "0x" after the type name and parses its hex digits. For example, "Sense
  // REG_DWORD 0x2" gives 2.
  const std::size_t type = out.find("REG_DWORD");
  if (type == std::string::npos) return std::nullopt;
  const std::size_t hex = out.find("0x", type);
  if (hex == std::string::npos) return std::nullopt;
  return static_cast<unsigned>(std::stoul(out.substr(hex + 2), nullptr, 16));
}

void AppletMachine::start_service() {
  if (service_) return;
  const auto socket = root() / "com" / "{301AB3CF-48BA-4234-9D63-3378BE356C6C}.sock";
  // The stale socket is removed so that the wait below succeeds only once the new service has
  // created its own.
  std::filesystem::remove(socket);
  service_ = std::make_unique<Process>(std::vector<std::string>{SERVICE_EXE}, std::vector<std::pair<std::string, std::string>>{},
                                       root() / "event-service.log");
  if (!eventually([&] { return std::filesystem::exists(socket); })) {
    // If the constructor throws here, the already built service_ member still kills and reaps the
    // child.
    throw std::runtime_error("the event service did not start listening");
  }
}

void AppletMachine::stop_service() {
  if (!service_) return;
  service_->terminate();
  // Resetting service_ lets a later start_service launch a fresh service.
  service_.reset();
}

std::unique_ptr<Process> AppletMachine::start_applet(const std::string& display,
                                                     std::vector<std::pair<std::string, std::string>> env) {
  env.emplace_back("DISPLAY", display);
  return std::make_unique<Process>(std::vector<std::string>{APPLET_EXE}, env, root() / "applet.log");
}

std::vector<std::string> find_windows(const std::string& display, const std::string& name) {
  const plat::testing::CommandResult r =
      plat::testing::run_xdotool(display, {"search", "--onlyvisible", "--name", "^" + name + "$"});
  std::vector<std::string> ids;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

std::optional<plat::gdi::Surface> screenshot(const std::string& display, unsigned long window) {
  return plat::display::capture_x11(display, window);
}

unsigned long wait_for_dialog(const std::string& display, double seconds) {
  // Painted: both band lines are drawn, and the whole frame stays the same
  // between two looks (every child has been presented too).
  const auto painted = [](const std::optional<plat::gdi::Surface>& shot) {
    // These are the header-line and footer-line colours at x = 100, rows 41 and 291.
    return shot && shot->width > 100 && shot->height > 291 && shot->at(100, 41) == 0x829C6Eu &&
           shot->at(100, 291) == 0x747980u;
  };
  unsigned long window = 0;
  std::optional<plat::gdi::Surface> previous;
  const bool ready = eventually(
      [&] {
        const std::vector<std::string> ids = find_windows(display, kTitle);
        if (ids.empty()) return false;
        // When several windows match, the first id listed is used.
        window = std::stoul(ids.front());
        std::optional<plat::gdi::Surface> shot = screenshot(display, window);
        // The first poll is never stable because `previous` is still empty, so at least two
        // screenshots are taken.
        const bool stable = painted(shot) && previous && previous->pixels == shot->pixels;
        previous = std::move(shot);
        return stable;
      },
      seconds);
  return ready ? window : 0;
}

void click(const std::string& display, unsigned long window, int x, int y) {
  const std::string id = std::to_string(window);
  // The pointer moves relative to `window`, so x and y are client coordinates; the click lands
  // wherever the pointer now is.
  plat::testing::run_xdotool(display, {"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
  plat::testing::run_xdotool(display, {"click", "1"});
}

void key(const std::string& display, unsigned long window, const std::string& keysym) {
  // With --sync the call returns only once the window has focus, so the key goes to this window.
  plat::testing::run_xdotool(display, {"windowfocus", "--sync", std::to_string(window)});
  plat::testing::run_xdotool(display, {"key", keysym});
}

}  // namespace e2e
