// The client when a name string cannot be allocated. This program supplies its
// own SysAllocString, which fails on request, in place of the platform's.
#include <gtest/gtest.h>

#include "afx.h"
#include "event_service_client.h"
#include "fake_event_service.h"
#include "objbase.h"
#include "plat/testing/temp_machine_root.h"

namespace {
int g_failures_left = 0;
}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  if (g_failures_left > 0) {
    --g_failures_left;
    return nullptr;
  }
  UINT n = 0;
  while (psz[n] != 0) ++n;
  return SysAllocStringLen(psz, n);
}

namespace {

class EventServiceClientOutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), 0);
    ASSERT_EQ(CoRegisterClassObject(CLSID_EventService, &factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  void TearDown() override {
    g_failures_left = 0;
    CoRevokeClassObject(cookie_);
    CoUninitialize();
  }

  plat::testing::TempMachineRoot machine_;
  FakeEventService service_;
  FakeEventServiceFactory factory_{service_};
  DWORD cookie_ = 0;
};

// Runs `body`; true when it raised the framework's out-of-memory exception.
template <typename F>
bool RaisesOutOfMemory(F body) {
  try {
    body();
  } catch (CMemoryException* e) {
    e->Delete();
    return true;
  }
  return false;
}

TEST_F(EventServiceClientOutOfMemoryTest, ConnectRaisesAndKeepsTheCreatedReference) {
  EventServiceClient client;
  g_failures_left = 1;
  EXPECT_TRUE(RaisesOutOfMemory([&] { client.Connect(); }));
  EXPECT_TRUE(service_.registrations.empty());
  EXPECT_EQ(service_.refs, 2u);
  // Counts as connected although it never registered.
  EXPECT_EQ(client.Connect(), S_FALSE);
  EXPECT_TRUE(service_.registrations.empty());
}

TEST_F(EventServiceClientOutOfMemoryTest, QueriesAndAppliesRaiseBeforeAnyCall) {
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  g_failures_left = 1;
  EXPECT_TRUE(RaisesOutOfMemory([&] { client.QueryAvailable(); }));
  g_failures_left = 1;
  EXPECT_TRUE(RaisesOutOfMemory([&] { client.ApplySettings(1, 1, 0); }));
  EXPECT_TRUE(service_.calls.empty());
  // With memory back, the client works as before.
  EXPECT_EQ(client.ApplySettings(1, 1, 0), S_OK);
  EXPECT_EQ(service_.calls.size(), 1u);
}

}  // namespace
