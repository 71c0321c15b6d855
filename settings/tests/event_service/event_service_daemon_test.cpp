// The client against the real event-service daemon in a machine of its own.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "daemon_process.h"
#include "event_service_client.h"
#include "objbase.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "winreg.h"

namespace {

// The same path that ProtectionSettings builds from its two constants, spelled out so the test
// reads what the daemon wrote.
constexpr char16_t kSettingsKey[] = u"Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect";
// Per the tests below, a value of 1 named after the feature makes it available, while 0 or no
// value leaves it unavailable.
constexpr char16_t kFeaturesKey[] = u"Software\\Korvane Corporation\\Quarl Event Service\\Features";

// Returns nullopt when the key or value is missing or is not a REG_DWORD, so a test can tell
// "never written" from a written zero.
std::optional<DWORD> ReadDword(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof(value);
  const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
  return value;
}

void SetFeatureAvailable(DWORD value) {
  const plat::registry::Operation op = plat::registry::Operation::set_dword(kFeaturesKey, u"KupStorageProtect", value);
  // {&op, 1} is a one-element span over op.
  ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
}

std::string ReadLog() {
  std::ifstream in(event_service::testing::DaemonProcess::log_path());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EventServiceDaemonTest : public ::testing::Test {
 protected:
  // COM is initialized before the daemon starts. machine_ is constructed before daemon_ and
  // destroyed after it.
  void SetUp() override {
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), 0);
    ASSERT_TRUE(daemon_.start());
  }
  void TearDown() override { CoUninitialize(); }

  plat::testing::TempMachineRoot machine_;
  event_service::testing::DaemonProcess daemon_{QUARL_EVENT_SERVICE_BIN};
};

TEST_F(EventServiceDaemonTest, AppliedSettingsAreInTheRegistryWhenTheCallReturns) {
  SetFeatureAvailable(1);
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  EXPECT_EQ(client.QueryAvailable(), 1);
  ASSERT_EQ(client.ApplySettings(5, 1, 2), S_OK);
  // Read immediately after ApplySettings returns, with no wait, so the daemon must have written
  // the values before answering.
  EXPECT_EQ(ReadDword(u"Enable"), 5u);
  EXPECT_EQ(ReadDword(u"Balloon"), 1u);
  EXPECT_EQ(ReadDword(u"Sense"), 2u);

  ASSERT_EQ(client.ApplySettings(0, 0, 1), S_OK);
  EXPECT_EQ(ReadDword(u"Enable"), 0u);
  EXPECT_EQ(ReadDword(u"Sense"), 1u);

  const std::string log = ReadLog();
  // The daemon logs the caller's uid both for registration and for apply.
  EXPECT_NE(log.find("register uid=" + std::to_string(::getuid())), std::string::npos) << log;
  EXPECT_NE(log.find("apply uid=" + std::to_string(::getuid())), std::string::npos) << log;
  EXPECT_NE(log.find("Enable=5 Balloon=1 Sense=2"), std::string::npos) << log;
}

TEST_F(EventServiceDaemonTest, WithoutTheFeatureNothingIsAvailableOrWritten) {
  for (DWORD flag : {0u, 2u}) {
    // The first pass has no feature value at all, and the second sets it to 0; in both,
    // availability is 0, apply fails, and Enable is never written.
    if (flag != 0) SetFeatureAvailable(0);
    EventServiceClient client;
    ASSERT_EQ(client.Connect(), S_OK);
    EXPECT_EQ(client.QueryAvailable(), 0);
    EXPECT_LT(client.ApplySettings(1, 1, 0), 0);
    EXPECT_FALSE(ReadDword(u"Enable").has_value());
  }
}

TEST_F(EventServiceDaemonTest, AKilledServiceGivesAPromptFailureNotAHang) {
  SetFeatureAvailable(1);
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  ASSERT_EQ(client.ApplySettings(1, 1, 0), S_OK);
  daemon_.stop(SIGKILL);
  // A lost connection, not a time-out: the call did not wait for anything.
  EXPECT_EQ(client.ApplySettings(0, 1, 0), RPC_E_DISCONNECTED);
  EXPECT_EQ(client.QueryAvailable(), 0);
  // The failed apply left the earlier Enable of 1 in place.
  EXPECT_EQ(ReadDword(u"Enable"), 1u);

  EventServiceClient late;
  // With the daemon dead, a fresh Connect fails with CO_E_SERVER_EXEC_FAILURE and the client stays
  // unconnected, so apply gives E_FAIL without calling anything.
  EXPECT_EQ(late.Connect(), CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(late.ApplySettings(0, 1, 0), E_FAIL);

  // The dead server's socket file does not keep a new one from starting.
  ASSERT_TRUE(daemon_.start());
  EventServiceClient after_restart;
  ASSERT_EQ(after_restart.Connect(), S_OK);
  EXPECT_EQ(after_restart.ApplySettings(0, 1, 0), S_OK);
  EXPECT_EQ(ReadDword(u"Enable"), 0u);
}

TEST_F(EventServiceDaemonTest, ASecondServiceForTheSameMachineDoesNotStart) {
  event_service::testing::DaemonProcess second{QUARL_EVENT_SERVICE_BIN};
  // The fixture's daemon is already running for this machine root, and it keeps serving
  // afterwards.
  EXPECT_FALSE(second.start());
  SetFeatureAvailable(1);
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  EXPECT_EQ(client.QueryAvailable(), 1);
}

TEST_F(EventServiceDaemonTest, TerminationRemovesTheSocket) {
  // The socket path is derived from the class id; after a SIGTERM stop returning 0 the file is
  // gone and Connect reaches no server.
  const auto socket = plat::com::local_server_socket(CLSID_EventService);
  ASSERT_TRUE(std::filesystem::exists(socket));
  EXPECT_EQ(daemon_.stop(SIGTERM), 0);
  EXPECT_FALSE(std::filesystem::exists(socket));
  EventServiceClient client;
  EXPECT_EQ(client.Connect(), CO_E_SERVER_EXEC_FAILURE);
}

}  // namespace
