// A registry file that is truncated, zeroed or unreadable: every reader gets an
// error code, the reg tool says what is wrong, the event service refuses the
// apply and keeps running, and nothing rewrites the file.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "daemon_process.h"
#include "feature_store.h"
#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "registry_key.h"
#include "service_client.h"
#include "store_check.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kSettingsKey = "HKLM\\Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect";

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_in_place(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

enum class Damage { Truncated, Zeroed, Unreadable };

struct Case {
  const char* what;
  Damage damage;
  const char* message;  // what `reg query` must say
};

// Test names show the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DamagedStore : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedStore, ReadersFailCleanlyAndTheFileIsLeftAlone) {
  const Case& c = GetParam();
  plat::testing::TempMachineRoot machine;
  fs::permissions(machine.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  reliability::enable_feature();
  event_service::testing::DaemonProcess daemon(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(daemon.start());
  ASSERT_EQ(plat::testing::run_in_child([] { return reliability::ServiceClient().apply(7) == S_OK ? 0 : 1; }).exit_code, 0);

  const fs::path file = plat::registry::database_path();
  const std::string good = read_file(file);
  ASSERT_GT(good.size(), 4096u);
  // Reads as another user when the damage is a permission: root reads anything.
  const bool as_nobody = c.damage == Damage::Unreadable && ::geteuid() == 0;
  switch (c.damage) {
    case Damage::Truncated:
      write_in_place(file, good.substr(0, good.size() / 2));
      break;
    case Damage::Zeroed:
      write_in_place(file, std::string(good.size(), '\0'));
      break;
    case Damage::Unreadable:
      fs::permissions(file, as_nobody ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
      break;
  }
  const std::string damaged = c.damage == Damage::Unreadable ? good : read_file(file);

  // The system's own reader, in a fresh process.
  const auto reader = plat::testing::run_in_child([&] {
    plat::registry::close_cached_connections();
    if (as_nobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 90;
    RegistryKey key;
    const LONG open = key.Open(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, KEY_READ);
    if (open == ERROR_SUCCESS) {
      DWORD value = 0;
      return key.ReadDword(u"Sense", value) == ERROR_SUCCESS ? 1 : 0;
    }
    return 0;
  });
  EXPECT_TRUE(reader.exited);
  EXPECT_EQ(reader.exit_code, 0) << "a reader got a value from a damaged store";

  reliability::RunOptions as;
  if (as_nobody) as.as_user = kNobody;
  const auto query = reliability::run_program(REG_EXE, {"query", kSettingsKey, "/v", "Sense"}, as);
  EXPECT_EQ(query.status, 1) << query.output;
  EXPECT_NE(query.output.find(c.message), std::string::npos) << query.output;

  // The service answers with an error and stays up for the next client.
  if (!as_nobody) {
    const auto apply = plat::testing::run_in_child([] { return FAILED(reliability::ServiceClient().apply(9)) ? 0 : 1; });
    EXPECT_EQ(apply.exit_code, 0) << "an apply on a damaged store was acknowledged";
    EXPECT_EQ(::kill(daemon.pid(), 0), 0) << "the service died";
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(file), damaged) << "the damaged file was rewritten";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedStore,
    ::testing::Values(Case{"truncated", Damage::Truncated, "ERROR: The registry database is damaged"},
                      Case{"zeroed", Damage::Zeroed, "ERROR: The registry database is damaged"},
                      Case{"unreadable", Damage::Unreadable, "ERROR: Access is denied."}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
