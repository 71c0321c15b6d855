// The stub meets bytes from anyone: every mutation of a valid call either
// reaches the object with well-formed arguments or is refused as invalid data.
#include <gtest/gtest.h>

#include <random>

#include "eventservice.h"
#include "oleauto.h"
#include "plat/com/marshal.h"
#include "plat/com/wire.h"
#include "plat/event_service/reserved_methods.h"

namespace {

// Counts each call that reaches the object and reads every argument it is given, so the test can
// tell whether the stub dispatched a call and whether what it decoded holds together.
class CountingService final : public plat::event_service::ReservedMethods {
 public:
  int calls = 0;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts, and Release never deletes: the object lives on the test's stack for the whole
  // test.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE RegisterClient(BSTR name, ULONG, VARIANT context, LONG) override {
    ++calls;
    // Touch what arrived, so that a malformed value would show under the sanitizers.
    volatile UINT n = SysStringLen(name);
    (void)n;
    // S_FALSE for any other variant type is still not RPC_E_INVALID_DATA, so the test counts it as
    // reached, like S_OK.
    return context.vt == VT_BSTR || context.vt == VT_EMPTY || context.vt == VT_I4 ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE CallFeature(LONG* id, BSTR name, LONG, LONG, LONG, LONG, LONG, VARIANT data,
                                        LONG* result, BSTR* text, VARIANT* out) override {
    ++calls;
    // A null id is read as 0 rather than dereferenced.
    volatile LONG sum = id ? *id : 0;
    sum = sum + static_cast<LONG>(SysStringLen(name));
    if (data.vt == (VT_ARRAY | VT_UI1)) {
      std::size_t count = 1;
      // The element count is the product of every dimension's bound, so the loop below reads all
      // the data the array claims; the seed's single dimension of 64 gives 64 reads.
      for (UINT d = 0; d < data.parray->cDims; ++d) count *= data.parray->rgsabound[d].cElements;
      const auto* bytes = static_cast<const BYTE*>(data.parray->pvData);
      for (std::size_t i = 0; i < count; ++i) sum = sum + bytes[i];
    }
    *result = sum;
    *text = nullptr;
    VariantInit(out);
    return S_OK;
  }
};

// Encodes CallFeature's in-arguments in parameter order: a u32 of 1, the id 252, the name, five
// LONGs, then a 64-element byte array.
std::vector<std::byte> ValidCallFeatureArgs() {
  plat::com::wire::Writer w;
  w.u32(1);
  w.i32(252);
  BSTR name = SysAllocString(u"KupStorageProtect");
  w.bstr(name);
  SysFreeString(name);
  // The third LONG is the command; 1 matches the apply command the settings client sends in that
  // position.
  for (int v : {0, 0, 1, 0, 0}) w.i32(v);
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, 64);
  w.variant(data);
  // The writer has already encoded the array, so it can be freed before take().
  VariantClear(&data);
  return w.take();
}

// Encodes RegisterClient's arguments with the same name and flags the settings client uses; the
// VARIANT is only its VT_EMPTY type tag.
std::vector<std::byte> ValidRegisterArgs() {
  plat::com::wire::Writer w;
  BSTR name = SysAllocString(u"ZepStrageProtection");
  w.bstr(name);
  SysFreeString(name);
  w.u32(0xE8000000);
  w.u16(VT_EMPTY);
  w.i32(0);
  return w.take();
}

TEST(StubRobustnessTest, MutatedCallsAreRefusedOrWellFormed) {
  const plat::com::StubDispatch stub = plat::com::find_stub(IID_IEventService);
  ASSERT_NE(stub, nullptr);
  CountingService service;
  std::mt19937 random(20261212);  // fixed: the same inputs on every run
  // Each seed is paired with its method number: 29 with the CallFeature arguments, 5 with the
  // RegisterClient arguments.
  const std::pair<std::uint32_t, std::vector<std::byte>> seeds[] = {{29, ValidCallFeatureArgs()},
                                                                    {5, ValidRegisterArgs()}};
  int refused = 0;
  int reached = 0;
  for (const auto& [method, seed] : seeds) {
    for (int round = 0; round < 4000; ++round) {
      std::vector<std::byte> input = seed;
      // Between 1 and 4 edits per round.
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        switch (random() % 3) {
          case 0:  // overwrite a byte
            // A cut can leave the input empty, and an index taken modulo zero would be undefined.
            if (!input.empty()) input[random() % input.size()] = static_cast<std::byte>(random());
            break;
          case 1:  // cut the tail
            // Modulo size()+1 lets the cut keep everything or nothing: a 10-byte input ends with 0
            // to 10 bytes.
            input.resize(random() % (input.size() + 1));
            break;
          default:  // append garbage
            input.push_back(static_cast<std::byte>(random()));
            break;
        }
      }
      // A refusal must leave the count unchanged; any other result, even a failure from the
      // object, must mean exactly one call.
      const int before = service.calls;
      plat::com::wire::Reader in(input);
      plat::com::wire::Writer out;
      const HRESULT hr = stub(&service, method, in, out);
      if (hr == RPC_E_INVALID_DATA) {
        EXPECT_EQ(service.calls, before);
        ++refused;
      } else {
        EXPECT_EQ(service.calls, before + 1);
        ++reached;
      }
    }
  }
  // Both outcomes occur, so the mutations exercised the decoder and the object.
  EXPECT_GT(refused, 0);
  EXPECT_GT(reached, 0);
}

// With empty input, 3 and 28 get E_NOTIMPL while 0, 2, 30 and 0xFFFFFFFF are refused as invalid
// data; none may reach the object.
TEST(StubRobustnessTest, UnknownMethodsAreRefused) {
  const plat::com::StubDispatch stub = plat::com::find_stub(IID_IEventService);
  ASSERT_NE(stub, nullptr);
  CountingService service;
  const struct {
    std::uint32_t method;
    HRESULT expected;
  } cases[] = {{0, RPC_E_INVALID_DATA}, {2, RPC_E_INVALID_DATA}, {3, E_NOTIMPL},
               {28, E_NOTIMPL},         {30, RPC_E_INVALID_DATA}, {0xFFFFFFFF, RPC_E_INVALID_DATA}};
  for (const auto& c : cases) {
    plat::com::wire::Reader in({});
    plat::com::wire::Writer out;
    EXPECT_EQ(stub(&service, c.method, in, out), c.expected) << c.method;
  }
  EXPECT_EQ(service.calls, 0);
}

}  // namespace
