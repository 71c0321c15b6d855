// IEventService across a real socket: the proxy in this process, the stub in a
// local server on another thread, a recording object behind it.
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

#include "eventservice.h"
#include "objbase.h"
#include "oleauto.h"
#include "plat/com/call_context.h"
#include "plat/com/channel.h"
#include "plat/com/guid_text.h"
#include "plat/com/local_server.h"
#include "plat/event_service/reserved_methods.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "winreg.h"

namespace {

// What the object saw, as plain values.
struct Seen {
  // Runs a LocalServer for CLSID_EventService on a background thread of this process. Its Factory
  // hands out one RecordingService. Activation through CoCreateInstance therefore goes through the
  // real proxy, socket and stub. RecordingService copies each argument into Seen and returns fixed
  // out values, so tests can compare what was sent with what arrived. Its block and defer flags
  // let tests stall a call or defer its reply. The fixture's eventfd ends the server loop in
  // TearDown. Seen is written on the server thread and read by the test thread after the call
  // returns. Further tests check raw-socket limits, frame timeouts, table indices and GUID text.
  std::u16string client;
  ULONG flags = 0;
  VARTYPE context_type = 0;
  LONG context_value = 0;
  LONG reserved = 0;
  bool id_pointer = false;
  LONG id = 0;
  std::u16string feature;
  bool feature_null = false;
  LONG ints[5] = {};
  VARTYPE data_type = 0;
  std::vector<BYTE> bytes;
  // The default of -1 keeps an unrecorded bound distinct from a real lower bound of 0.
  LONG lower = -1;
  uid_t caller_uid = 0;
  bool had_caller = false;
};

// Records arguments and returns fixed results. It is a fixture member, so Release only counts down
// and never deletes; the reference test reads refs directly.
class RecordingService final : public plat::event_service::ReservedMethods {
 public:
  Seen seen;
  std::mutex mutex;
  std::condition_variable released;
  bool block = false;  // CallFeature waits until unblocked
  bool defer = false;  // CallFeature leaves its reply to the round's end
  // Updated only while defer is set, so it keeps its last value otherwise. The deferral cases run
  // the non-deferred one first.
  bool deferred = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEventService)) {
      *ppv = static_cast<IEventService*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  std::atomic<ULONG> refs{1};

  HRESULT STDMETHODCALLTYPE RegisterClient(BSTR name, ULONG flags, VARIANT context, LONG reserved) override {
    seen.client.assign(name, SysStringLen(name));
    seen.flags = flags;
    seen.context_type = context.vt;
    seen.context_value = context.vt == VT_I4 ? context.lVal : 0;
    seen.reserved = reserved;
    return 0x00040001;  // a success other than S_OK travels as it is
  }

  HRESULT STDMETHODCALLTYPE CallFeature(LONG* featureId, BSTR featureName, LONG a3, LONG a4, LONG command, LONG a6,
                                        LONG a7, VARIANT data, LONG* result, BSTR* text, VARIANT* out) override {
    {
      // Waits while block is set. TearDown clears block and notifies, so a stalled server thread
      // can finish before it is joined.
      std::unique_lock lock(mutex);
      released.wait(lock, [this] { return !block; });
    }
    seen.id_pointer = featureId != nullptr;
    seen.id = featureId ? *featureId : 0;
    seen.feature_null = featureName == nullptr;
    if (featureName) seen.feature.assign(featureName, SysStringLen(featureName));
    const LONG ints[5] = {a3, a4, command, a6, a7};
    std::copy(ints, ints + 5, seen.ints);
    seen.data_type = data.vt;
    if (data.vt == (VT_ARRAY | VT_UI1)) {
      // The lower bound and the element count are read from dimension 1 only.
      SafeArrayGetLBound(data.parray, 1, &seen.lower);
      const auto* p = static_cast<const BYTE*>(data.parray->pvData);
      seen.bytes.assign(p, p + data.parray->rgsabound[0].cElements);
    }
    if (defer) deferred = plat::com::defer_reply_to_round_end();
    // The identity of the connected peer during the call; the test expects it to be this process's
    // own uid.
    const auto caller = plat::com::current_caller();
    seen.had_caller = caller.has_value();
    if (caller) seen.caller_uid = caller->uid;
    *result = 77;
    *text = SysAllocString(u"out text");
    out->vt = VT_I4;
    out->lVal = -5;
    return S_FALSE;
  }
};

// Hands out the same RecordingService on every CreateInstance, ignoring the outer object; each
// activation adds one reference to it. Its own reference counts are constant because the fixture
// owns it.
class Factory final : public IClassFactory {
 public:
  explicit Factory(RecordingService& s) : service_(s) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    *ppv = static_cast<IClassFactory*>(this);
    return IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory) ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    return service_.QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  RecordingService& service_;
};

// Writes the class's LocalServer32 default value as REG_SZ. The bytes are UTF-16 and include the
// terminating zero: path.size() + 1 characters.
void RegisterLocalServer() {
  const std::u16string key = u"Software\\Classes\\CLSID\\" + plat::com::format_guid(CLSID_EventService) + u"\\LocalServer32";
  const std::u16string path = u"/usr/bin/true";
  std::vector<BYTE> data(reinterpret_cast<const BYTE*>(path.c_str()),
                         reinterpret_cast<const BYTE*>(path.c_str() + path.size() + 1));
  const auto op = plat::registry::Operation::set_value(key, u"", REG_SZ, data);
  ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
}

class MarshalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0);
    RegisterLocalServer();
    ASSERT_GE(stop_, 0);
  }
  // listen runs before the thread starts, so the socket exists before any Create. run keeps
  // serving until stop_ is signalled. round_end is installed only when given.
  void Serve(plat::com::LocalServerLimits limits = {}, std::function<HRESULT()> round_end = {}) {
    server_ = std::make_unique<plat::com::LocalServer>(CLSID_EventService, &factory_, limits);
    if (round_end) server_->set_round_end(std::move(round_end));
    ASSERT_EQ(server_->listen(), S_OK);
    thread_ = std::thread([this] { server_->run(stop_); });
  }
  // The order matters. A CallFeature stuck in its wait is released first. Then the eventfd, which
  // takes an 8-byte counter, ends run. The thread is joined before server_ is destroyed, because
  // it uses server_. Finally the call timeout that some tests shorten is set back to 10 seconds.
  void TearDown() override {
    {
      std::lock_guard lock(service_.mutex);
      service_.block = false;
    }
    service_.released.notify_all();
    const std::uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof(one));
    if (thread_.joinable()) thread_.join();
    server_.reset();
    ::close(stop_);
    plat::com::set_call_timeout(std::chrono::seconds(10));
    CoUninitialize();
  }
  IEventService* Create() {
    IEventService* p = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_LOCAL_SERVER, IID_IEventService,
                               reinterpret_cast<void**>(&p)),
              S_OK);
    return p;
  }

  // machine_ is the first member, so it is built before, and destroyed after, the server and the
  // service.
  plat::testing::TempMachineRoot machine_;
  RecordingService service_;
  Factory factory_{service_};
  int stop_ = ::eventfd(0, EFD_CLOEXEC);
  std::unique_ptr<plat::com::LocalServer> server_;
  std::thread thread_;
};

TEST_F(MarshalTest, EveryArgumentTravelsBothWays) {
  Serve();
  IEventService* proxy = Create();
  ASSERT_NE(proxy, nullptr);

  BSTR name = SysAllocString(u"ZepStrageProtection");
  VARIANT context;
  VariantInit(&context);
  context.vt = VT_I4;
  context.lVal = 1234;
  // Flags with the top bit set and a negative reserved value check that unsigned and signed 32-bit
  // values survive the trip.
  EXPECT_EQ(proxy->RegisterClient(name, 0xE8000000, context, -9), 0x00040001);
  SysFreeString(name);
  EXPECT_EQ(service_.seen.client, u"ZepStrageProtection");
  EXPECT_EQ(service_.seen.flags, 0xE8000000u);
  EXPECT_EQ(service_.seen.context_type, VT_I4);
  EXPECT_EQ(service_.seen.context_value, 1234);
  EXPECT_EQ(service_.seen.reserved, -9);

  LONG id = 252;
  BSTR feature = SysAllocString(u"KupStorageProtect");
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 3);
  const BYTE bytes[3] = {9, 0, 255};
  std::memcpy(array->pvData, bytes, 3);
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = array;
  LONG result = 0;
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  // The five integers are all different, so a swap in their order would show.
  EXPECT_EQ(proxy->CallFeature(&id, feature, 3, 4, 2, 6, 7, data, &result, &text, &out), S_FALSE);
  EXPECT_TRUE(service_.seen.id_pointer);
  EXPECT_EQ(service_.seen.id, 252);
  EXPECT_EQ(service_.seen.feature, u"KupStorageProtect");
  const LONG expected_ints[5] = {3, 4, 2, 6, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(service_.seen.ints[i], expected_ints[i]);
  EXPECT_EQ(service_.seen.data_type, VT_ARRAY | VT_UI1);
  EXPECT_EQ(service_.seen.lower, 0);
  EXPECT_EQ(service_.seen.bytes, (std::vector<BYTE>{9, 0, 255}));
  EXPECT_TRUE(service_.seen.had_caller);
  EXPECT_EQ(service_.seen.caller_uid, ::getuid());
  EXPECT_EQ(result, 77);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"out text");
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, -5);

  SysFreeString(text);
  text = nullptr;
  VariantClear(&out);
  // Null in-pointers travel as null.
  EXPECT_EQ(proxy->CallFeature(nullptr, nullptr, 0, 0, 2, 0, 0, data, &result, &text, &out), S_FALSE);
  EXPECT_FALSE(service_.seen.id_pointer);
  EXPECT_TRUE(service_.seen.feature_null);

  SysFreeString(text);
  VariantClear(&out);
  VariantClear(&data);
  SysFreeString(feature);
  proxy->Release();
}

TEST_F(MarshalTest, DeferredRepliesCarryTheOutcomeOfTheRoundsWork) {
  int rounds = 0;
  HRESULT round_result = S_OK;
  // round_end counts its calls and returns round_result; the lambda captures both by reference,
  // and they outlive the calls. A deferred reply becomes the round's failure code, for example
  // HRESULT_FROM_WIN32(ERROR_DISK_FULL) in the third case, while a successful round leaves
  // S_FALSE. rounds accumulates as 0, 1, 2.
  Serve({}, [&] {
    ++rounds;
    return round_result;
  });
  IEventService* proxy = Create();
  ASSERT_NE(proxy, nullptr);
  LONG id = 252, result = 0;
  BSTR text = nullptr;
  VARIANT empty, out;
  VariantInit(&empty);
  VariantInit(&out);
  const struct {
    bool defer;
    HRESULT round_result;
    HRESULT expected;
    int rounds;
  } cases[] = {
      {false, E_FAIL, S_FALSE, 0},  // nothing deferred: no round work at all
      {true, S_OK, S_FALSE, 1},     // the method's own success stands
      {true, HRESULT_FROM_WIN32(ERROR_DISK_FULL), HRESULT_FROM_WIN32(ERROR_DISK_FULL), 2},
  };
  for (const auto& c : cases) {
    service_.defer = c.defer;
    round_result = c.round_result;
    result = 0;
    EXPECT_EQ(proxy->CallFeature(&id, nullptr, 0, 0, 2, 0, 0, empty, &result, &text, &out), c.expected);
    EXPECT_EQ(service_.deferred, c.defer);
    EXPECT_EQ(rounds, c.rounds);
    EXPECT_EQ(result, 77);  // out values travel either way
    SysFreeString(text);
    text = nullptr;
    VariantClear(&out);
  }
  proxy->Release();
}

TEST_F(MarshalTest, TheOtherEntriesAnswerNotImplemented) {
  Serve();
  IEventService* proxy = Create();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->Reserved3(), E_NOTIMPL);
  EXPECT_EQ(proxy->Reserved4(), E_NOTIMPL);
  EXPECT_EQ(proxy->Reserved17(), E_NOTIMPL);
  EXPECT_EQ(proxy->Reserved28(), E_NOTIMPL);
  proxy->Release();
}

TEST_F(MarshalTest, ReleasingTheProxyReleasesTheServerObject) {
  Serve();
  IEventService* proxy = Create();
  ASSERT_NE(proxy, nullptr);
  // One reference is the service's own, and one belongs to the proxy's server-side binding.
  EXPECT_EQ(service_.refs.load(), 2u);
  proxy->Release();
  // The server notices the closed connection on a later turn of its loop; by
  // the time a second activation after it has been answered and a third one
  // too, that turn has surely come: only the two live clients hold references.
  IEventService* second = Create();
  IEventService* third = Create();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  // 1 own reference plus 2 live clients gives 3.
  EXPECT_EQ(service_.refs.load(), 3u);
  second->Release();
  third->Release();
}

TEST_F(MarshalTest, AStalledServerTimesOutAndTheChannelStaysBroken) {
  Serve();
  // A call that takes longer than 200 ms fails with RPC_E_TIMEOUT.
  plat::com::set_call_timeout(std::chrono::milliseconds(200));
  IEventService* proxy = Create();
  ASSERT_NE(proxy, nullptr);
  {
    std::lock_guard lock(service_.mutex);
    service_.block = true;
  }
  LONG id = 252, result = 0;
  BSTR text = nullptr;
  VARIANT empty, out;
  VariantInit(&empty);
  VariantInit(&out);
  EXPECT_EQ(proxy->CallFeature(&id, nullptr, 0, 0, 2, 0, 0, empty, &result, &text, &out), RPC_E_TIMEOUT);
  {
    std::lock_guard lock(service_.mutex);
    service_.block = false;
  }
  service_.released.notify_all();
  // The late reply must not be taken as the answer to a later call.
  EXPECT_EQ(proxy->CallFeature(&id, nullptr, 0, 0, 2, 0, 0, empty, &result, &text, &out), RPC_E_DISCONNECTED);
  // result still holds 0, so no out value was written on the failed call.
  EXPECT_EQ(result, 0);
  proxy->Release();
}

TEST_F(MarshalTest, NoServerMeansNotReachable) {
  IEventService* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_LOCAL_SERVER, IID_IEventService,
                             reinterpret_cast<void**>(&p)),
            CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(p, nullptr);
}

// The same helper as in the daemon tests: a direct socket connect, -1 on failure, and a 30-second
// receive timeout.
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

TEST_F(MarshalTest, ClientsBeyondTheLimitAreTurnedAwayUntilOneLeaves) {
  plat::com::LocalServerLimits limits;
  // Two raw connections fill the limit, so the COM activation that follows is refused with
  // CO_E_SERVER_EXEC_FAILURE.
  limits.max_clients = 2;
  Serve(limits);
  // Each activation attempt is bounded by 5 seconds.
  plat::com::set_call_timeout(std::chrono::seconds(5));
  const int idle1 = RawConnect();
  const int idle2 = RawConnect();
  ASSERT_GE(idle1, 0);
  ASSERT_GE(idle2, 0);
  IEventService* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_LOCAL_SERVER, IID_IEventService,
                             reinterpret_cast<void**>(&p)),
            CO_E_SERVER_EXEC_FAILURE);
  ::close(idle1);
  // The server sees the departure on its next turn; the client retries a few
  // times rather than guessing when that is.
  HRESULT hr = E_FAIL;
  for (int i = 0; i < 100 && FAILED(hr); ++i) {
    hr = CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_LOCAL_SERVER, IID_IEventService,
                          reinterpret_cast<void**>(&p));
  }
  EXPECT_EQ(hr, S_OK);
  if (p) p->Release();
  ::close(idle2);
}

TEST_F(MarshalTest, AnUnfinishedFrameIsDroppedAfterTheFrameTimeout) {
  plat::com::LocalServerLimits limits;
  limits.frame_timeout = std::chrono::milliseconds(100);
  Serve(limits);
  const int fd = RawConnect();
  ASSERT_GE(fd, 0);
  // Six bytes that stop partway through the frame header.
  const unsigned char half[6] = {'C', 'O', 'M', 'Q', 1, 0};
  ASSERT_EQ(::send(fd, half, sizeof(half), MSG_NOSIGNAL), 6);
  char byte = 0;
  // Closed by the server (0), not left hanging until our own receive time-out (-1).
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
  ::close(fd);
}

// Positions in the table are what binds clients; the Itanium ABI encodes a
// virtual member pointer as 1 + the entry's byte offset.
template <typename M>
std::ptrdiff_t TableIndex(M member) {
  std::ptrdiff_t raw = 0;
  // An Itanium member pointer is two words; the first holds 1 + byte offset for a virtual entry,
  // so it must be at least as wide as raw.
  static_assert(sizeof(member) >= sizeof(raw));
  std::memcpy(&raw, &member, sizeof(raw));
  // For example, on a 64-bit target entry 29 sits at byte offset 232. raw is 233, and (233 - 1) /
  // 8 gives 29.
  return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(EventServiceInterfaceTest, MethodsSitAtTheirTableEntries) {
  // Entries 0 and 2 are the IUnknown methods. Fixing 5 and 29, along with the GUID text, pins what
  // existing clients bind to.
  EXPECT_EQ(TableIndex(&IEventService::QueryInterface), 0);
  EXPECT_EQ(TableIndex(&IEventService::Release), 2);
  EXPECT_EQ(TableIndex(&IEventService::RegisterClient), 5);
  EXPECT_EQ(TableIndex(&IEventService::CallFeature), 29);
  EXPECT_EQ(plat::com::format_guid(IID_IEventService), u"{4328A3A7-1426-4C02-A879-85D304CF026B}");
  EXPECT_EQ(plat::com::format_guid(CLSID_EventService), u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}");
}

}  // namespace
