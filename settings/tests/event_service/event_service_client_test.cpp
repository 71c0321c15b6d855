// The client against a stand-in service registered in the process's class table.
#include "event_service_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_event_service.h"
#include "objbase.h"
#include "oleauto.h"
#include "plat/testing/temp_machine_root.h"
#include "settings_payload.h"

namespace {

// Each test initializes COM on its thread and registers the fake's factory under the service class
// id for this process only. The client's Connect therefore creates the fake. TearDown revokes the
// registration unless a test already did.
class EventServiceClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), 0);
    ASSERT_EQ(CoRegisterClassObject(CLSID_EventService, &factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  void TearDown() override {
    if (cookie_ != 0) CoRevokeClassObject(cookie_);
    CoUninitialize();
  }
  // Clearing the cookie keeps TearDown from revoking a second time.
  void Revoke() {
    CoRevokeClassObject(cookie_);
    cookie_ = 0;
  }

  plat::testing::TempMachineRoot machine_;  // an empty registry: nothing else is registered
  FakeEventService service_;
  // Declared after service_ because it holds a reference to it, and members are constructed in
  // declaration order.
  FakeEventServiceFactory factory_{service_};
  DWORD cookie_ = 0;
};

// Checks what every storage feature call shares: feature id 252 passed by pointer, and the name as
// a true BSTR. Every integer argument is zero except the command. The data is a one-dimensional,
// zero-based byte array of the given length. The three out parameters are set to 0, null and
// VT_EMPTY before the call.
void ExpectStorageCall(const RecordedFeatureCall& c, LONG command, ULONG elements) {
  EXPECT_TRUE(c.id_pointer);
  EXPECT_EQ(c.id, 252);
  EXPECT_EQ(c.name, u"KupStorageProtect");
  EXPECT_TRUE(c.name_is_bstr);
  const LONG expected[5] = {0, 0, command, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.ints[i], expected[i]) << "integer argument " << i;
  EXPECT_EQ(c.data_type, VT_ARRAY | VT_UI1);
  EXPECT_EQ(c.dims, 1u);
  EXPECT_EQ(c.lower_bound, 0);
  EXPECT_EQ(c.elements, elements);
  EXPECT_EQ(c.result_before, 0);
  EXPECT_TRUE(c.text_null_before);
  EXPECT_EQ(c.result_data_before, VT_EMPTY);
}

TEST_F(EventServiceClientTest, ConnectRegistersOnceAndHoldsOneReference) {
  {
    EventServiceClient client;
    EXPECT_EQ(client.Connect(), S_OK);
    ASSERT_EQ(service_.registrations.size(), 1u);
    const RecordedRegistration& r = service_.registrations[0];
    EXPECT_EQ(r.name, u"ZepStrageProtection");
    EXPECT_TRUE(r.name_is_bstr);
    EXPECT_EQ(r.flags, 0xE8000000u);
    EXPECT_EQ(r.context_type, VT_EMPTY);
    EXPECT_EQ(r.reserved, 0);
    // refs starts at 1 for the test's own ownership, so 2 means the client holds exactly one
    // reference.
    EXPECT_EQ(service_.refs, 2u);

    // A second Connect makes no call at all.
    EXPECT_EQ(client.Connect(), S_FALSE);
    // creations staying at 1 shows that the second Connect did not create another instance.
    EXPECT_EQ(factory_.creations, 1);
    EXPECT_EQ(service_.registrations.size(), 1u);
    EXPECT_EQ(service_.refs, 2u);
  }
  EXPECT_EQ(service_.refs, 1u);  // the destructor let go of the one reference
}

TEST_F(EventServiceClientTest, RefusedRegistrationReleasesExactlyOnce) {
  service_.register_result = E_ACCESSDENIED;
  {
    EventServiceClient client;
    EXPECT_EQ(client.Connect(), E_ACCESSDENIED);
    // A refused registration is returned as it is, and the one reference taken is released. The
    // client is left unconnected, so later calls reach nothing and the destructor releases nothing
    // more.
    EXPECT_EQ(service_.add_refs, 1);
    EXPECT_EQ(service_.releases, 1);
    EXPECT_EQ(client.QueryAvailable(), 0);
    EXPECT_EQ(client.ApplySettings(1, 1, 0), E_FAIL);
  }
  EXPECT_EQ(service_.releases, 1);
  EXPECT_EQ(service_.refs, 1u);
  EXPECT_TRUE(service_.calls.empty());
}

TEST_F(EventServiceClientTest, NotConnectedMakesNoCalls) {
  Revoke();
  EventServiceClient never_connected;
  EXPECT_EQ(never_connected.QueryAvailable(), 0);
  EXPECT_EQ(never_connected.ApplySettings(1, 1, 0), E_FAIL);

  EventServiceClient failed;
  // With the class revoked and an empty machine root, creation fails with REGDB_E_CLASSNOTREG, and
  // the client then behaves as if it had never connected.
  EXPECT_EQ(failed.Connect(), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(failed.QueryAvailable(), 0);
  EXPECT_EQ(failed.ApplySettings(1, 1, 0), E_FAIL);
  EXPECT_TRUE(service_.calls.empty());
  EXPECT_TRUE(service_.registrations.empty());
}

TEST_F(EventServiceClientTest, DisconnectReleasesAndForgets) {
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  client.Disconnect();
  EXPECT_EQ(service_.refs, 1u);
  // The second Disconnect releases nothing: releases stays at 1.
  client.Disconnect();
  EXPECT_EQ(service_.releases, 1);
  EXPECT_EQ(client.QueryAvailable(), 0);
  EXPECT_TRUE(service_.calls.empty());
}

struct AvailabilityCase {
  LONG out_value;
  HRESULT call_result;
  int expected;
};

class QueryAvailableTest : public EventServiceClientTest, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(QueryAvailableTest, DecidesByTheOutIntegerAlone) {
  const AvailabilityCase& c = GetParam();
  service_.out_value = c.out_value;
  service_.call_result = c.call_result;
  service_.out_text = u"returned text";  // the client must free it
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  // Only an out value of 1 counts as available. The HRESULT is ignored, as the E_FAIL cases show.
  // The call uses command 2 with an empty byte array.
  EXPECT_EQ(client.QueryAvailable(), c.expected);
  ASSERT_EQ(service_.calls.size(), 1u);
  ExpectStorageCall(service_.calls[0], 2, 0);
}

INSTANTIATE_TEST_SUITE_P(OutValues, QueryAvailableTest,
                         ::testing::Values(AvailabilityCase{1, S_OK, 1}, AvailabilityCase{0, S_OK, 0},
                                           AvailabilityCase{2, S_OK, 0}, AvailabilityCase{-1, S_OK, 0},
                                           AvailabilityCase{1, E_FAIL, 1}, AvailabilityCase{0, E_FAIL, 0}));

struct ApplyCase {
  LONG enable, balloon, sense;
  HRESULT call_result;
};

class ApplySettingsTest : public EventServiceClientTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplySettingsTest, SendsThePayloadAndReturnsTheServiceResult) {
  const ApplyCase& c = GetParam();
  service_.call_result = c.call_result;
  service_.out_value = 7;
  service_.out_text = u"ignored";
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  // The service's HRESULT comes back unchanged, whatever out value and text the service sets; the
  // call uses command 1 and a 64-byte array.
  EXPECT_EQ(client.ApplySettings(c.enable, c.balloon, c.sense), c.call_result);
  ASSERT_EQ(service_.calls.size(), 1u);
  const RecordedFeatureCall& call = service_.calls[0];
  ExpectStorageCall(call, 1, 64);
  // The payload, spelled out byte by byte.
  std::vector<BYTE> expected(64, 0);
  const LONG values[3] = {c.enable, c.balloon, c.sense};
  // For ApplyCase{5, 1, 2}, bytes 32, 36 and 40 become 5, 1 and 2 and every other byte stays 0; a
  // negative value would fill all four of its bytes from its two's-complement bits.
  for (int v = 0; v < 3; ++v) {
    const auto bits = static_cast<DWORD>(values[v]);
    for (int b = 0; b < 4; ++b) expected[32 + 4 * v + b] = static_cast<BYTE>(bits >> (8 * b));
  }
  EXPECT_EQ(call.bytes, expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ApplySettingsTest,
                         ::testing::Values(ApplyCase{1, 0, 1, S_OK}, ApplyCase{5, 1, 2, S_OK},
                                           ApplyCase{0, 0, 0, E_ACCESSDENIED},
                                           ApplyCase{1, 1, 0, RPC_E_DISCONNECTED}));

TEST_F(EventServiceClientTest, ApplySendsBytes32To43OfTheDocumentedExample) {
  EventServiceClient client;
  ASSERT_EQ(client.Connect(), S_OK);
  ASSERT_EQ(client.ApplySettings(1, 0, 1), S_OK);
  const std::vector<BYTE>& bytes = service_.calls.at(0).bytes;
  ASSERT_EQ(bytes.size(), 64u);
  // The window covers only the three 4-byte fields, 44 - 32 = 12 bytes.
  const std::vector<BYTE> window(bytes.begin() + 32, bytes.begin() + 44);
  EXPECT_EQ(window, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(MakeByteArrayVariantTest, CopiesTheBytesIntoAZeroBasedByteArray) {
  for (ULONG length : {0u, 1u, 64u}) {
    std::vector<BYTE> source(length);
    for (ULONG i = 0; i < length; ++i) source[i] = static_cast<BYTE>(i * 7 + 3);
    // Lengths 0, 1 and 64 are tried; for 0 the upper bound is -1, giving an empty array that is
    // still a valid one-dimensional SAFEARRAY.
    VARIANT* v = EventServiceClient::MakeByteArrayVariant(source.data(), length);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vt, VT_ARRAY | VT_UI1);
    ASSERT_NE(v->parray, nullptr);
    EXPECT_EQ(SafeArrayGetDim(v->parray), 1u);
    // Seeded with impossible bounds, so that a bound query which writes nothing cannot pass.
    LONG lower = -1, upper = -2;
    EXPECT_EQ(SafeArrayGetLBound(v->parray, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(v->parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, static_cast<LONG>(length) - 1);
    EXPECT_EQ(v->parray->cLocks, 0u);  // accessed and released again
    const auto* data = static_cast<const BYTE*>(v->parray->pvData);
    EXPECT_EQ(std::vector<BYTE>(data, data + length), source);
    EXPECT_EQ(VariantClear(v), S_OK);
    // VariantClear frees the array, but the VARIANT itself was returned from the heap, so the
    // caller deletes it as well.
    delete v;
  }
}

}  // namespace
