// Many clients applying at once: every call acknowledged, the registry left
// holding one client's last apply whole, the database intact.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "daemon_process.h"
#include "eventservice.h"
#include "feature_store.h"
#include "objbase.h"
#include "oleauto.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "winreg.h"

namespace {

// Forks kClients child processes. Each child activates the event service, registers, and sends
// kAppliesPerClient apply calls for KupStorageProtect. The feature is enabled in the registry
// before the daemon starts. The parent then requires every child to exit 0, and requires Enable,
// Balloon and Sense in the settings key to come from one single apply that was some client's last.
// After stopping the daemon, it runs SQLite's integrity check on the registry database.
constexpr int kClients = 16;
constexpr int kAppliesPerClient = 1000;
// The stride is larger than the apply count, so Enable / stride recovers the client and Enable %
// stride the apply index. For example, client 3's last apply writes 30999, 31000 and 31001.
constexpr LONG kClientStride = 10000;

// Each apply carries its origin: Enable = client * stride + index, Balloon and
// Sense follow it by 1 and 2, so a torn write cannot pass for a whole one.
int RunClient(int client) {
  // The exit code tells which stage failed: 10 COM init, 11 activation, 12 registration, 20 an
  // apply call. The loop stops at the first failed apply.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 10;
  IEventService* service = nullptr;
  if (CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_ALL, IID_IEventService,
                       reinterpret_cast<void**>(&service)) != S_OK)
    return 11;
  BSTR name = SysAllocString(u"LoadClient");
  VARIANT empty;
  VariantInit(&empty);
  const HRESULT registered = service->RegisterClient(name, 0, empty, 0);
  int status = registered == S_OK ? 0 : 12;
  for (int i = 0; status == 0 && i < kAppliesPerClient; ++i) {
    // A 64-byte payload. Only bytes 32 to 43 are filled, holding the three values as little-endian
    // 32-bit integers; the array is owned by data and freed by VariantClear.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 64);
    auto* bytes = static_cast<BYTE*>(array->pvData);
    const LONG enable = client * kClientStride + i;
    const LONG values[3] = {enable, enable + 1, enable + 2};
    for (int v = 0; v < 3; ++v) {
      // Byte b of each value is its b-th lowest byte. For example, 30999 (0x7917) is written as
      // 0x17, 0x79, 0, 0 at offsets 32 to 35.
      for (int b = 0; b < 4; ++b) bytes[32 + 4 * v + b] = static_cast<BYTE>(static_cast<DWORD>(values[v]) >> (8 * b));
    }
    VARIANT data;
    VariantInit(&data);
    data.vt = VT_ARRAY | VT_UI1;
    data.parray = array;
    // Feature id 252, name KupStorageProtect and command 1 are the same arguments as the unspoiled
    // call in the daemon tests.
    LONG id = 252, result = 0;
    BSTR feature = SysAllocString(u"KupStorageProtect");
    BSTR text = nullptr;
    VARIANT out;
    VariantInit(&out);
    if (service->CallFeature(&id, feature, 0, 0, 1, 0, 0, data, &result, &text, &out) != S_OK) status = 20;
    SysFreeString(text);
    SysFreeString(feature);
    VariantClear(&out);
    VariantClear(&data);
  }
  SysFreeString(name);
  service->Release();
  CoUninitialize();
  return status;
}

// Returns nullopt when the settings key or the value is missing; the stored type is not checked,
// and at most four bytes are read.
std::optional<DWORD> ReadDword(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof(value);
  const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return value;
}

TEST(ApplyLoadTest, SixteenClientsAThousandAppliesEach) {
  plat::testing::TempMachineRoot machine;
  const auto op = plat::registry::Operation::set_dword(event_service::kFeaturesKey, u"KupStorageProtect", 1);
  ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
  event_service::testing::DaemonProcess daemon(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(daemon.start());

  std::vector<pid_t> children;
  for (int client = 0; client < kClients; ++client) {
    const pid_t pid = ::fork();
    // The child leaves with _exit, so no test framework or atexit teardown runs in it; its status
    // reaches the parent through waitpid.
    if (pid == 0) ::_exit(RunClient(client));
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (int client = 0; client < kClients; ++client) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[client], &status, 0), children[client]);
    EXPECT_TRUE(WIFEXITED(status)) << "client " << client;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "client " << client;
  }

  const auto enable = ReadDword(u"Enable");
  const auto balloon = ReadDword(u"Balloon");
  const auto sense = ReadDword(u"Sense");
  ASSERT_TRUE(enable && balloon && sense);
  // The last apply of some client, and all three values from that one apply.
  EXPECT_EQ(*enable % kClientStride, static_cast<DWORD>(kAppliesPerClient - 1));
  EXPECT_LT(*enable / kClientStride, static_cast<DWORD>(kClients));
  EXPECT_EQ(*balloon, *enable + 1);
  EXPECT_EQ(*sense, *enable + 2);

  // The daemon is stopped first, so the database is checked only after the daemon has exited.
  EXPECT_EQ(daemon.stop(SIGTERM), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(plat::registry::database_path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string verdict;
  // integrity_check returns a single row reading ok when the database is intact, and otherwise one
  // row per problem. The callback appends every row, so verdict equals ok only in the intact case.
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
        return 0;
      },
      &verdict, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(verdict, "ok");
}

}  // namespace
