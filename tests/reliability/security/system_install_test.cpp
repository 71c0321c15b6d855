// A system install (machine root and registry owned by root, the service
// running as root) seen by a normal user: settings can be read, the registry
// cannot be written directly, and applying goes through the service, which
// records who asked. Modules load only from the registered absolute path.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "daemon_process.h"
#include "feature_store.h"
#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "service_client.h"
#include "store_check.h"
#include "winreg.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SystemInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also skips the test body.
    if (::geteuid() != 0) GTEST_SKIP() << "a system install needs root (to own it and to run the user's side as uid 65534)";
    // Others may read and traverse the machine root, so the unprivileged child can reach the
    // registry.
    fs::permissions(machine_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    reliability::enable_feature();
    const auto op = plat::registry::Operation::set_dword(event_service::kSettingsKey, u"Sense", 2);
    // Sense is seeded as 2 before the service starts, so the user's read can tell the seeded value
    // from a default or a later write.
    ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
    ASSERT_TRUE(daemon_.start());
    const fs::path db = plat::registry::database_path();
    struct stat st{};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    ASSERT_EQ(st.st_uid, 0u);
    // Root owns the database and is the only one who may write it; everyone may read it.
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }

  plat::testing::TempMachineRoot machine_;
  // Declared after machine_, so the service is stopped before the machine root is destroyed.
  event_service::testing::DaemonProcess daemon_{QUARL_EVENT_SERVICE_BIN};
};

TEST_F(SystemInstall, AUserReadsAndAppliesThroughTheServiceButCannotWrite) {
  const auto user = plat::testing::run_in_child([] {
    // Drops connections the root parent opened, so the child opens the registry again after it
    // changes identity.
    plat::registry::close_cached_connections();
    // The group is changed first, because once the uid is no longer root, setgid to another group
    // is refused.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 90;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    DWORD type = 0, value = 0, size = sizeof(value);
    const LONG read = RegQueryValueExW(key, u"Sense", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_DWORD || value != 2) return 2;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, 0, KEY_SET_VALUE, &key) != ERROR_ACCESS_DENIED)
      return 3;
    // Exit codes 1 to 4 mark which step failed; the stored Sense is two above the applied value,
    // 4200 giving 4202.
    return reliability::ServiceClient().apply(4200) == S_OK ? 0 : 4;
  });
  EXPECT_TRUE(user.exited);
  EXPECT_EQ(user.exit_code, 0) << "1: open for reading, 2: read, 3: open for writing not denied, 4: apply";

  // The reg tool run as the same user must be refused outright, and its 0 must never reach the
  // store.
  reliability::RunOptions nobody;
  nobody.as_user = kNobody;
  const auto add = reliability::run_program(
      REG_EXE, {"add", "HKLM\\Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect", "/v",
                "Sense", "/t", "REG_DWORD", "/d", "0", "/f"},
      nobody);
  EXPECT_EQ(add.status, 1) << add.output;
  EXPECT_NE(add.output.find("ERROR: Access is denied."), std::string::npos) << add.output;

  reliability::Settings stored;
  // Closes the parent's cached connections so it reads the file as the service left it.
  plat::registry::close_cached_connections();
  ASSERT_TRUE(reliability::read_settings(stored));
  EXPECT_EQ(stored.sense, 4202u);  // the service's write, not the refused one
  const std::string log = read_file(event_service::testing::DaemonProcess::log_path());
  // The service logs the caller's uid with each apply.
  EXPECT_NE(log.find("apply uid=65534"), std::string::npos) << log;
}

// Where the driver-utility library may come from: only the absolute path the
// machine-wide registry names, never a file of the same name found through the
// working directory or LD_LIBRARY_PATH.
class ModuleSource : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(machine_.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Three identical copies: only the one under registered is named in the registry, while the
    // other two lie where a search by working directory or LD_LIBRARY_PATH would find them.
    for (const char* dir : {"registered", "cwd", "ldpath"}) {
      fs::create_directories(machine_.path() / dir);
      fs::copy_file(KRV_UTILS_LIBRARY, machine_.path() / dir / "libKrvUtils.so");
    }
  }

  void register_path(const std::string& path) {
    // Widens each char one-to-one and adds the terminating NUL that REG_SZ data carries, so only
    // ASCII paths come through unchanged.
    std::u16string wide(path.begin(), path.end());
    wide.push_back(u'\0');
    std::vector<BYTE> data(reinterpret_cast<const BYTE*>(wide.data()),
                           reinterpret_cast<const BYTE*>(wide.data()) + wide.size() * sizeof(char16_t));
    const auto op = plat::registry::Operation::set_value(u"Software\\Korvane Corporation\\Shared Info\\Shared Dlls",
                                                         u"KrvUtils.dll", REG_SZ, data);
    ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
  }

  // Runs the probe from cwd with ldpath on LD_LIBRARY_PATH; it prints whether it bound and, if so,
  // which file was mapped.
  reliability::RunResult probe() {
    reliability::RunOptions options;
    options.cwd = machine_.path() / "cwd";
    options.env["LD_LIBRARY_PATH"] = (machine_.path() / "ldpath").string();
    return reliability::run_program(MODULE_PROBE, {}, options);
  }

  plat::testing::TempMachineRoot machine_;
};

TEST_F(ModuleSource, TheRegisteredAbsolutePathIsTheOnlyOneLoaded) {
  const std::string registered = (machine_.path() / "registered" / "libKrvUtils.so").string();
  register_path(registered);
  const auto out = probe();
  ASSERT_EQ(out.status, 0) << out.output;
  EXPECT_EQ(out.output, "bound=1\nmapped=" + registered + "\n");
}

TEST_F(ModuleSource, ANameThatIsNotAnAbsolutePathIsNotSearchedFor) {
  // A bare name, a relative path and one that climbs from ldpath into cwd; each replaces the
  // previous registration, and each must leave the probe unbound while it still exits 0.
  for (const char* name : {"libKrvUtils.so", "./libKrvUtils.so", "ldpath/../cwd/libKrvUtils.so"}) {
    SCOPED_TRACE(name);
    register_path(name);
    const auto out = probe();
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(out.output, "bound=0\n");
  }
}

}  // namespace
