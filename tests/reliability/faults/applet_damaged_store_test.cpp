// The applet on a machine whose registry is damaged ends by itself, without a
// crash and without showing a window. Windows are seen through the snapshot
// display: with SNAPSHOT_PNG set and no DISPLAY, the first complete frame of a
// window is written there, so no file means no window.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>

#include "daemon_process.h"
#include "feature_store.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "service_client.h"

#ifdef APPLET_EXE

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

struct AppletEnd {
  bool ended = false;  // by itself, within the bound
  int status = 0;
};

// Runs the applet with no display; waits a bounded while for it to end (a
// hang is a failure, not something to wait out).
AppletEnd run_applet(const fs::path& snapshot, std::optional<uid_t> user) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::setenv("SNAPSHOT_PNG", snapshot.c_str(), 1);
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(125);
    ::execl(APPLET_EXE, APPLET_EXE, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  AppletEnd end;
  for (int step = 0; step < 200 && !end.ended; ++step) {
    if (::waitpid(pid, &end.status, WNOHANG) == pid) {
      end.ended = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!end.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &end.status, 0);
  }
  return end;
}

enum class Damage { None, Truncated, Zeroed, Unreadable };

struct Case {
  const char* what;
  Damage damage;
};

// Test names show the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class AppletOnDamagedStore : public ::testing::TestWithParam<Case> {};

TEST_P(AppletOnDamagedStore, EndsQuietlyWithoutAWindow) {
  const Case& c = GetParam();
  plat::testing::TempMachineRoot machine;
  fs::permissions(machine.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  reliability::enable_feature();
  const auto op = plat::registry::Operation::set_dword(event_service::kSettingsKey, u"Sense", 1);
  ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
  event_service::testing::DaemonProcess daemon(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(daemon.start());
  // As on a system install, any user may create named objects.
  fs::create_directories(machine.path() / "objects");
  fs::permissions(machine.path() / "objects", fs::perms::all | fs::perms::sticky_bit);
  const fs::path shots = machine.path() / "shots";
  fs::create_directory(shots);
  fs::permissions(shots, fs::perms::all | fs::perms::sticky_bit);
  const fs::path snapshot = shots / "window.png";

  const fs::path file = plat::registry::database_path();
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  std::optional<uid_t> user;
  switch (c.damage) {
    case Damage::None:
      break;
    case Damage::Truncated:
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
      break;
    case Damage::Zeroed:
      std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(bytes.size(), '\0');
      break;
    case Damage::Unreadable:
      if (::geteuid() == 0) user = kNobody;  // root reads anything
      fs::permissions(file, user ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
      break;
  }

  const AppletEnd end = run_applet(snapshot, user);
  ASSERT_TRUE(end.ended) << "the applet was still running";
  EXPECT_TRUE(WIFEXITED(end.status)) << "ended by signal " << (WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0);
  if (c.damage == Damage::None) {
    // The same run on a sound machine shows its window: the check can see one.
    EXPECT_TRUE(fs::exists(snapshot));
  } else {
    EXPECT_FALSE(fs::exists(snapshot)) << "a window was shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, AppletOnDamagedStore,
                         ::testing::Values(Case{"sound", Damage::None}, Case{"truncated", Damage::Truncated},
                                           Case{"zeroed", Damage::Zeroed}, Case{"unreadable", Damage::Unreadable}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

#endif  // APPLET_EXE
