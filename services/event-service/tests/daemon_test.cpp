// The daemon as its clients meet it: registration, garbage on its socket, and
// the validation of every argument of a feature call.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "daemon_process.h"
#include "eventservice.h"
#include "feature_store.h"
#include "objbase.h"
#include "oleauto.h"
#include "plat/com/guid_text.h"
#include "plat/com/wire.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "plat/utf16.h"
#include "winreg.h"

namespace {

using event_service::testing::DaemonProcess;

// Runs the real event-service daemon binary under a temporary machine root and meets it as a
// client would. Clients reach it through COM activation, or through raw Unix sockets that carry
// hand-built frames. The fixture enables KupStorageProtect in the features key before starting the
// daemon, so a well-formed apply succeeds and creates the settings key, which SettingsKeyExists
// detects. The tests cover several areas: server registration and unregistration; refusal of
// malformed calls with nothing written; an error reply followed by a hang-up for garbage frames
// while other clients are still served; and decode_payload called directly.
bool SettingsKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Reads the default value of the class's LocalServer32 key, and returns an empty string when the
// key is missing. The size passed in leaves the last WCHAR of the zeroed buffer unused, so the
// result stays terminated. A failed query leaves the buffer empty.
std::u16string LocalServerPath() {
  const std::u16string key =
      u"Software\\Classes\\CLSID\\" + plat::com::format_guid(CLSID_EventService) + u"\\LocalServer32";
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return u"";
  WCHAR buffer[512] = {};
  DWORD size = sizeof(buffer) - sizeof(WCHAR);
  DWORD type = 0;
  RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(h);
  return buffer;
}

class EventServiceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0);
    // The feature must be enabled before the daemon starts, so the unspoiled apply in each test
    // can succeed.
    const auto op = plat::registry::Operation::set_dword(event_service::kFeaturesKey, u"KupStorageProtect", 1);
    ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
    ASSERT_TRUE(daemon_.start());
  }
  void TearDown() override { CoUninitialize(); }

  // On failed activation this records a test failure and returns null, so each caller asserts on
  // the pointer.
  IEventService* Create() {
    IEventService* p = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_ALL, IID_IEventService, reinterpret_cast<void**>(&p)),
              S_OK);
    return p;
  }

  // machine_ is declared first, so it is constructed before daemon_ and destroyed after it.
  plat::testing::TempMachineRoot machine_;
  DaemonProcess daemon_{QUARL_EVENT_SERVICE_BIN};
};

// The argument set of a good apply, which each case then spoils in one way.
struct FeatureCall {
  // The defaults form a valid apply: id pointer present, id 252, command 1, and a one-dimensional
  // 64-byte array with lower bound 0.
  bool id_pointer = true;
  LONG id = 252;
  const char16_t* name = u"KupStorageProtect";
  LONG a3 = 0, a4 = 0, command = 1, a6 = 0, a7 = 0;
  VARTYPE vt = VT_ARRAY | VT_UI1;
  UINT dims = 1;
  LONG lower = 0;
  ULONG elements = 64;
};

// Only the type VT_ARRAY | VT_UI1 gets a SAFEARRAY. Any other type gets lVal 64, which matters
// only for VT_I4. The out values are freed whatever the result.
HRESULT Invoke(IEventService* service, const FeatureCall& c) {
  LONG id = c.id;
  BSTR name = c.name ? SysAllocString(c.name) : nullptr;
  VARIANT data;
  VariantInit(&data);
  if (c.vt == (VT_ARRAY | VT_UI1)) {
    // Each bound is {element count, lower bound}. With dims 2, the second entry turns the array
    // into elements by 1.
    SAFEARRAYBOUND bounds[2] = {{c.elements, c.lower}, {1, 0}};
    data.vt = c.vt;
    data.parray = SafeArrayCreate(VT_UI1, c.dims, bounds);
    static_cast<BYTE*>(data.parray->pvData)[0] = 0;
  } else {
    data.vt = c.vt;
    data.lVal = 64;
  }
  LONG result = -1;
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = service->CallFeature(c.id_pointer ? &id : nullptr, name, c.a3, c.a4, c.command, c.a6, c.a7, data,
                                          &result, &text, &out);
  SysFreeString(text);
  VariantClear(&out);
  VariantClear(&data);
  SysFreeString(name);
  return hr;
}

TEST_F(EventServiceProcessTest, RegistrationNamesTheRunningExecutable) {
  // The registered server path must equal the canonical path of the binary under test.
  EXPECT_EQ(plat::to_utf8(LocalServerPath()), std::filesystem::canonical(QUARL_EVENT_SERVICE_BIN).string());
  // After /UnregServer the key is gone, and activation reports REGDB_E_CLASSNOTREG instead of
  // starting anything.
  ASSERT_EQ(event_service::testing::run_and_wait(QUARL_EVENT_SERVICE_BIN, "/UnregServer"), 0);
  EXPECT_EQ(LocalServerPath(), u"");
  IEventService* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_ALL, IID_IEventService, reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(EventServiceProcessTest, EveryMalformedCallIsRefusedAndWritesNothing) {
  using Spoil = std::function<void(FeatureCall&)>;
  // Each case changes one field of the valid call. For example, id 251, commands 0 and 3, and
  // arrays of 63, 65 or 0 bytes, which match decode_payload's exact-64 rule. Command 2 is refused
  // here only because a 64-byte payload comes with it; the garbage test's query with an empty
  // array succeeds.
  const std::vector<std::pair<const char*, Spoil>> cases = {
      {"null feature id", [](FeatureCall& c) { c.id_pointer = false; }},
      {"unknown feature id", [](FeatureCall& c) { c.id = 251; }},
      {"null feature name", [](FeatureCall& c) { c.name = nullptr; }},
      {"other feature name", [](FeatureCall& c) { c.name = u"KupStorageProtectX"; }},
      {"unknown command", [](FeatureCall& c) { c.command = 3; }},
      {"command 0", [](FeatureCall& c) { c.command = 0; }},
      {"nonzero third argument", [](FeatureCall& c) { c.a3 = 1; }},
      {"nonzero seventh argument", [](FeatureCall& c) { c.a7 = -1; }},
      {"integer instead of array", [](FeatureCall& c) { c.vt = VT_I4; }},
      {"empty variant", [](FeatureCall& c) { c.vt = VT_EMPTY; }},
      {"two dimensions", [](FeatureCall& c) { c.dims = 2; }},
      {"lower bound 1", [](FeatureCall& c) { c.lower = 1; }},
      {"63 bytes", [](FeatureCall& c) { c.elements = 63; }},
      {"65 bytes", [](FeatureCall& c) { c.elements = 65; }},
      {"no bytes", [](FeatureCall& c) { c.elements = 0; }},
      {"query with a payload", [](FeatureCall& c) { c.command = 2; }},
  };
  IEventService* service = Create();
  ASSERT_NE(service, nullptr);
  for (const auto& [what, spoil] : cases) {
    FeatureCall call;
    spoil(call);
    EXPECT_LT(Invoke(service, call), 0) << what;
  }
  // None of the refused calls may have created the settings key.
  EXPECT_FALSE(SettingsKeyExists());
  EXPECT_EQ(Invoke(service, FeatureCall{}), S_OK);  // the unspoiled call, on the same connection
  EXPECT_TRUE(SettingsKeyExists());
  service->Release();
}

// Connects straight to the server's Unix socket, bypassing COM, and returns -1 on failure. The
// zeroed address and the bounded copy keep sun_path terminated. The 30-second receive timeout
// turns a server that never answers into a recv error instead of a hang.
int RawConnect() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = plat::com::local_server_socket(CLSID_EventService).string();
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  timeval generous{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &generous, sizeof(generous));
  return fd;
}

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> out;
  for (int v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

// Builds only a frame header (magic, version, type, body length) with no body bytes after it.
std::vector<std::byte> Header(std::uint32_t magic, std::uint16_t version, std::uint16_t type, std::uint32_t length) {
  plat::com::wire::Writer w;
  w.u32(magic);
  w.u16(version);
  w.u16(type);
  w.u32(length);
  return w.take();
}

// Reads everything until the server hangs up; the bytes, or nothing on a time-out.
std::optional<std::vector<std::byte>> ReadUntilClosed(int fd) {
  std::vector<std::byte> all;
  std::byte buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // A zero-byte recv means the server closed the connection in an orderly way.
    if (n == 0) return all;
    // An error, including the receive timeout set by RawConnect, counts as no hang-up.
    if (n < 0) return std::nullopt;
    all.insert(all.end(), buffer, buffer + n);
  }
}

TEST_F(EventServiceProcessTest, GarbageGetsAnErrorAndAHangUpWhileOthersAreServed) {
  using plat::com::wire::kMagic;
  // Each entry spoils the header in one way, and no body is ever sent. The server must therefore
  // answer and hang up on the header alone; for the huge lengths it must not wait for the
  // announced body, or ReadUntilClosed would time out.
  const std::vector<std::pair<const char*, std::vector<std::byte>>> garbage = {
      {"text", Bytes({'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'})},
      {"wrong version", Header(kMagic, 9, 2, 0)},
      {"unknown frame type", Header(kMagic, 1, 77, 0)},
      {"a 4 GB frame", Header(kMagic, 1, 2, 0xFFFFFFFFu)},
      {"just over the cap", Header(kMagic, 1, 2, plat::com::wire::kMaxBody + 1)},
      {"a reply sent to the server", Header(kMagic, 1, 3, 0)},
  };
  // Clients that connect and say nothing, or stop mid-frame, stay connected
  // throughout without holding anyone up.
  const int silent = RawConnect();
  const int halfway = RawConnect();
  ASSERT_GE(silent, 0);
  ASSERT_GE(halfway, 0);
  // The header announces a 100-byte body that never arrives.
  const auto partial = Header(kMagic, 1, 2, 100);
  ASSERT_EQ(::send(halfway, partial.data(), partial.size(), MSG_NOSIGNAL), static_cast<ssize_t>(partial.size()));

  for (const auto& [what, bytes] : garbage) {
    const int fd = RawConnect();
    ASSERT_GE(fd, 0) << what;
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())) << what;
    const auto answer = ReadUntilClosed(fd);
    ::close(fd);
    ASSERT_TRUE(answer.has_value()) << what << ": the server did not hang up";
    // The refusal must arrive as one complete Reply frame whose body begins with
    // RPC_E_INVALID_DATA.
    const auto decoded = plat::com::wire::decode_frame(*answer);
    ASSERT_EQ(decoded.status, plat::com::wire::DecodeStatus::Complete) << what;
    EXPECT_EQ(decoded.frame.type, plat::com::wire::FrameType::Reply) << what;
    plat::com::wire::Reader reader(decoded.frame.body);
    std::int32_t hr = 0;
    ASSERT_TRUE(reader.i32(hr)) << what;
    EXPECT_EQ(hr, RPC_E_INVALID_DATA) << what;

    // The next client is served as if nothing had happened.
    IEventService* service = Create();
    ASSERT_NE(service, nullptr) << what;
    FeatureCall query;
    // Command 2 with a zero-element array is the query form that the daemon accepts.
    query.command = 2;
    query.elements = 0;
    EXPECT_EQ(Invoke(service, query), S_OK) << what;
    service->Release();
  }
  ::close(silent);
  ::close(halfway);
}

TEST_F(EventServiceProcessTest, ACallBeforeActivationIsAnsweredWithoutEndingTheConnection) {
  plat::com::wire::Writer body;
  body.guid(IID_IEventService);
  // 29 is CallFeature's table index, as the interface test in the marshal tests pins it.
  body.u32(29);
  const auto frame = plat::com::wire::encode_frame(plat::com::wire::FrameType::Call, body.data());
  const int fd = RawConnect();
  ASSERT_GE(fd, 0);
  // Two rounds on the same socket show that the refusal leaves the connection open.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    std::byte reply[16];
    // 16 bytes are the 12 header bytes, laid out as Header builds them, plus the 4-byte HRESULT.
    // MSG_WAITALL waits for all of them or the timeout.
    ASSERT_EQ(::recv(fd, reply, sizeof(reply), MSG_WAITALL), 16);
    const auto decoded = plat::com::wire::decode_frame(reply);
    ASSERT_EQ(decoded.status, plat::com::wire::DecodeStatus::Complete);
    plat::com::wire::Reader reader(decoded.frame.body);
    std::int32_t hr = 0;
    ASSERT_TRUE(reader.i32(hr));
    EXPECT_EQ(hr, CO_E_OBJNOTCONNECTED);
  }
  ::close(fd);
}

struct PayloadCase {
  std::vector<BYTE> bytes;
  bool valid;
  event_service::StorageSettings expected;
};

TEST(PayloadDecodeTest, TakesTheThreeValuesOfExactly64Bytes) {
  // Filling the reserved bytes with 0xEE shows that only bytes 32 to 43 are decoded.
  std::vector<BYTE> sample(64, 0xEE);  // reserved bytes are not judged
  // Three little-endian 32-bit values: 5; 0xFFFFFFFF, which is -1; and bytes 2, 0, 0, 0x80, which
  // give 0x80000002, negative as an int32.
  const BYTE values[12] = {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0x80};
  std::copy(values, values + 12, sample.begin() + 32);
  const std::vector<PayloadCase> cases = {
      {sample, true, {5, -1, static_cast<std::int32_t>(0x80000002u)}},
      {std::vector<BYTE>(64, 0), true, {0, 0, 0}},
      {std::vector<BYTE>(63, 0), false, {}},
      {std::vector<BYTE>(65, 0), false, {}},
      {{}, false, {}},
  };
  for (const PayloadCase& c : cases) {
    const auto decoded = event_service::decode_payload(c.bytes);
    ASSERT_EQ(decoded.has_value(), c.valid) << c.bytes.size();
    if (!c.valid) continue;
    EXPECT_EQ(decoded->enable, c.expected.enable);
    EXPECT_EQ(decoded->balloon, c.expected.balloon);
    EXPECT_EQ(decoded->sense, c.expected.sense);
  }
}

}  // namespace
