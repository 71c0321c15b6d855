/*
 * Drives the event service through one interface pointer. Connect creates the object and registers
 * a client name. QueryAvailable and ApplySettings return early when not connected, and otherwise
 * both go through CallStorageFeature, which wraps the bytes in a byte-array VARIANT and calls
 * CallFeature with the fixed feature id and name. Disconnect clears the pointer before releasing
 * it.
 */
#include "event_service_client.h"

#include <cstring>
#include <new>

#include "afx.h"
#include "objbase.h"
#include "oleauto.h"
#include "settings_payload.h"

namespace {

constexpr const OLECHAR* kClientName = u"ZepStrageProtection";
constexpr const OLECHAR* kFeatureName = u"KupStorageProtect";
constexpr ULONG kRegistrationFlags = 0xE8000000;
constexpr LONG kFeatureId = 252;
constexpr LONG kCommandApplySettings = 1;
constexpr LONG kCommandQueryAvailable = 2;
constexpr DWORD kServiceContext = 0x17;  // in-process server and handler, local and remote server

// Throws on allocation failure instead of returning null, so callers never pass a null name on.
BSTR AllocOrThrow(const OLECHAR* text) {
  BSTR s = SysAllocString(text);
  if (s == nullptr) AfxThrowMemoryException();
  return s;
}

}  // namespace

EventServiceClient::~EventServiceClient() {
  if (service != nullptr) service->Release();
}

HRESULT EventServiceClient::Connect() {
  if (service != nullptr) return S_FALSE;
  HRESULT hr = CoCreateInstance(CLSID_EventService, nullptr, kServiceContext, IID_IEventService,
                                reinterpret_cast<void**>(&service));
  // Reset so that a failed creation never leaves a pointer that later calls would take as
  // connected.
  if (FAILED(hr)) {
    service = nullptr;
    return hr;
  }
  VARIANT context;
  VariantInit(&context);
  BSTR name = SysAllocString(kClientName);
  if (name == nullptr) {
    // The reference stays: the client counts as connected, unregistered.
    VariantClear(&context);
    AfxThrowMemoryException();
  }
  hr = service->RegisterClient(name, kRegistrationFlags, context, 0);
  SysFreeString(name);
  VariantClear(&context);
  // S_FALSE is not FAILED, so a registration that returns it still leaves the client connected.
  if (FAILED(hr)) Disconnect();
  return hr;
}

void EventServiceClient::Disconnect() {
  if (service == nullptr) return;
  // Cleared before Release, so nothing reached from Release finds the old pointer still set.
  IEventService* old = service;
  service = nullptr;
  old->Release();
}

HRESULT EventServiceClient::CallStorageFeature(LONG command, const BYTE* bytes, ULONG length, LONG& result,
                                               bool& called) {
  // Reset first, so a failed array build leaves the caller with 0 and no call recorded.
  called = false;
  result = 0;
  BSTR name = AllocOrThrow(kFeatureName);
  VARIANT* array = MakeByteArrayVariant(bytes, length);
  BSTR result_text = nullptr;
  VARIANT result_data;
  VariantInit(&result_data);
  HRESULT hr = E_FAIL;
  // Without an array, hr stays E_FAIL and called stays false; callers decide by called, not by hr.
  if (array != nullptr) {
    LONG feature = kFeatureId;
    hr = service->CallFeature(&feature, name, 0, 0, command, 0, 0, *array, &result, &result_text, &result_data);
    called = true;
    // VariantClear destroys the SAFEARRAY and delete frees the heap VARIANT, in that order, as
    // MakeByteArrayVariant requires.
    VariantClear(array);
    delete array;
  }
  // Nothing of the returned variant is used; clearing it keeps whatever the
  // service put there from leaking.
  VariantClear(&result_data);
  SysFreeString(result_text);
  SysFreeString(name);
  return hr;
}

int EventServiceClient::QueryAvailable() {
  if (service == nullptr) return 0;
  LONG available = 0;
  bool called = false;
  CallStorageFeature(kCommandQueryAvailable, nullptr, 0, available, called);
  // The HRESULT is ignored: only a call that left exactly 1 in available counts, so a failed call
  // that left 0 yields 0.
  return called && available == 1 ? 1 : 0;
}

HRESULT EventServiceClient::ApplySettings(LONG enable, LONG balloon, LONG sense) {
  if (service == nullptr) return E_FAIL;
  const SettingsPayload payload = PackSettingsPayload(enable, balloon, sense);
  LONG ignored = 0;
  bool called = false;
  const HRESULT hr = CallStorageFeature(kCommandApplySettings, payload.data(), kSettingsPayloadSize, ignored, called);
  // When no call was made, E_FAIL is returned instead of the E_FAIL that CallStorageFeature
  // returns, so the outcome is the same either way.
  return called ? hr : E_FAIL;
}

VARIANT* EventServiceClient::MakeByteArrayVariant(const BYTE* bytes, ULONG length) {
  // One dimension of `length` elements with lower bound 0.
  SAFEARRAYBOUND bound{length, 0};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
  if (array == nullptr) return nullptr;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) {
    SafeArrayDestroy(array);
    return nullptr;
  }
  // Skipped for length 0, so the null pointer QueryAvailable passes is never read.
  if (length > 0) std::memcpy(data, bytes, length);
  SafeArrayUnaccessData(array);
  auto* variant = new (std::nothrow) VARIANT;
  // Nothing owns the array yet, so it must be destroyed here.
  if (variant == nullptr) {
    SafeArrayDestroy(array);
    return nullptr;
  }
  VariantInit(variant);
  variant->vt = VT_ARRAY | VT_UI1;
  variant->parray = array;
  return variant;
}
