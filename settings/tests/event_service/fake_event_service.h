// A stand-in event service for the client's tests: records every call with its
// arguments as the client passed them, answers as told, and counts references.
#pragma once

#include <string>
#include <vector>

#include "eventservice.h"
#include "oleauto.h"
#include "plat/event_service/reserved_methods.h"

// Defaults are values the client would not send, so a field the fake never filled shows up in a
// comparison.
struct RecordedRegistration {
  std::u16string name;
  bool name_is_bstr = false;  // stored length matches the text
  ULONG flags = 0;
  VARTYPE context_type = 0xFFFF;
  LONG reserved = -1;
};

// result_before, text_null_before and result_data_before capture the out parameters as the client
// initialized them, before the fake overwrites them.
struct RecordedFeatureCall {
  bool id_pointer = false;
  LONG id = 0;
  std::u16string name;
  bool name_is_bstr = false;
  LONG ints[5] = {-1, -1, -1, -1, -1};  // arg3, arg4, command, arg6, arg7
  VARTYPE data_type = 0;
  UINT dims = 0;
  LONG lower_bound = -1;
  // upper - lower + 1 from the array bounds; bytes holds that many, copied from pvData.
  ULONG elements = 0;
  std::vector<BYTE> bytes;
  LONG result_before = -1;
  bool text_null_before = false;
  VARTYPE result_data_before = 0xFFFF;
};

// The test sets the answers before the client calls. QueryInterface hands out this object for
// IUnknown and IEventService only. refs starts at 1 for the test's ownership, and nothing is freed
// when the count falls.
class FakeEventService final : public plat::event_service::ReservedMethods {
 public:
  // Answers.
  HRESULT register_result = S_OK;
  HRESULT call_result = S_OK;
  LONG out_value = 0;
  const char16_t* out_text = nullptr;  // returned as a fresh BSTR when set

  std::vector<RecordedRegistration> registrations;
  std::vector<RecordedFeatureCall> calls;
  int add_refs = 0;
  int releases = 0;
  ULONG refs = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEventService)) {
      *ppv = static_cast<IEventService*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++add_refs;
    return ++refs;
  }
  // The test owns the object; the count only shows what the client did.
  ULONG STDMETHODCALLTYPE Release() override {
    ++releases;
    return --refs;
  }

  HRESULT STDMETHODCALLTYPE RegisterClient(BSTR name, ULONG flags, VARIANT context, LONG reserved) override {
    RecordedRegistration r;
    r.name = name == nullptr ? u"" : name;
    // A null name is recorded as empty and not a BSTR. The check compares the BSTR's stored length
    // with the text up to the first NUL, so a wrong length prefix or an embedded NUL also fails.
    r.name_is_bstr = name != nullptr && SysStringLen(name) == r.name.size();
    r.flags = flags;
    r.context_type = context.vt;
    r.reserved = reserved;
    registrations.push_back(r);
    return register_result;
  }

  HRESULT STDMETHODCALLTYPE CallFeature(LONG* featureId, BSTR featureName, LONG arg3, LONG arg4, LONG command,
                                        LONG arg6, LONG arg7, VARIANT data, LONG* result, BSTR* resultText,
                                        VARIANT* resultData) override {
    RecordedFeatureCall c;
    c.id_pointer = featureId != nullptr;
    c.id = featureId != nullptr ? *featureId : 0;
    c.name = featureName == nullptr ? u"" : featureName;
    c.name_is_bstr = featureName != nullptr && SysStringLen(featureName) == c.name.size();
    const LONG ints[5] = {arg3, arg4, command, arg6, arg7};
    std::copy(ints, ints + 5, c.ints);
    c.data_type = data.vt;
    if ((data.vt & VT_ARRAY) && data.parray != nullptr) {
      c.dims = SafeArrayGetDim(data.parray);
      SafeArrayGetLBound(data.parray, 1, &c.lower_bound);
      LONG upper = 0;
      SafeArrayGetUBound(data.parray, 1, &upper);
      // An empty array, with bounds 0 and -1, gives 0 elements and copies nothing.
      c.elements = static_cast<ULONG>(upper - c.lower_bound + 1);
      const auto* p = static_cast<const BYTE*>(data.parray->pvData);
      c.bytes.assign(p, p + c.elements);
    }
    // Read before the fake writes, so tests see what the client put there.
    c.result_before = *result;
    c.text_null_before = *resultText == nullptr;
    c.result_data_before = resultData->vt;
    calls.push_back(c);
    *result = out_value;
    // Only result and, when out_text is set, resultText are written; resultData is left as the
    // client passed it, and the fresh BSTR is the client's to free.
    if (out_text != nullptr) *resultText = SysAllocString(out_text);
    return call_result;
  }
};

// Hands out the one fake object.
class FakeEventServiceFactory final : public IClassFactory {
 public:
  explicit FakeEventServiceFactory(FakeEventService& service) : service_(service) {}
  HRESULT create_result = S_OK;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the factory is a test member whose lifetime does not depend on COM references.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    // Counts every request, including failing ones; on success the one service is handed out
    // through its own QueryInterface, which adds the reference the client later releases.
    ++creations;
    if (FAILED(create_result)) {
      *ppv = nullptr;
      return create_result;
    }
    return service_.QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
  int creations = 0;

 private:
  FakeEventService& service_;
};
