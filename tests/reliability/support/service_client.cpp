/*
 * Connects a test process to the event service over COM and sends it storage-protect feature calls
 * whose payload carries three consecutive numbers, beside plain registry helpers that switch the
 * feature on and read the stored settings back. The constructor enters a single-threaded apartment
 * and creates the proxy, apply reuses that proxy and reports the creation result when there is
 * none, and the destructor releases it before leaving COM.
 */
#include "service_client.h"

#include "feature_store.h"
#include "objbase.h"
#include "oleauto.h"
#include "plat/registry/batch.h"
#include "winreg.h"

namespace reliability {

ServiceClient::ServiceClient() {
  // When COM cannot be entered, connected_ keeps E_FAIL and service_ stays null, so every apply
  // returns E_FAIL.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return;
  connected_ = CoCreateInstance(CLSID_EventService, nullptr, CLSCTX_ALL, IID_IEventService,
                                reinterpret_cast<void**>(&service_));
}

ServiceClient::~ServiceClient() {
  if (service_ != nullptr) service_->Release();
  CoUninitialize();
}

HRESULT ServiceClient::apply(std::int32_t value) {
  if (service_ == nullptr) return connected_;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 64);
  if (array == nullptr) return E_OUTOFMEMORY;
  auto* bytes = static_cast<BYTE*>(array->pvData);
  // Bytes 32 to 43 of the 64-byte payload hold value, value + 1 and value + 2 as little-endian
  // 32-bit words; value 7 gives 07 00 00 00 08 00 00 00 09 00 00 00, and negative values wrap
  // through the unsigned cast.
  for (int v = 0; v < 3; ++v) {
    const auto word = static_cast<std::uint32_t>(value + v);
    for (int b = 0; b < 4; ++b) bytes[32 + 4 * v + b] = static_cast<BYTE>(word >> (8 * b));
  }
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = array;
  LONG id = event_service::kStorageProtectId, result = 0;
  BSTR feature = SysAllocString(event_service::kStorageProtectName);
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = service_->CallFeature(&id, feature, 0, 0, 1, 0, 0, data, &result, &text, &out);
  SysFreeString(text);
  SysFreeString(feature);
  VariantClear(&out);
  // Clearing the VARIANT also destroys the safe array it owns, so the array is not freed on its
  // own.
  VariantClear(&data);
  return hr;
}

void enable_feature() {
  const auto op = plat::registry::Operation::set_dword(event_service::kFeaturesKey, event_service::kStorageProtectName, 1);
  plat::registry::write_batch({&op, 1});
}

bool read_settings(Settings& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, event_service::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool ok = true;
  // Each value is read straight into its Settings field; once one fails, ok short-circuits and the
  // later values are not queried, and a field may already have been written when its type or size
  // check fails.
  for (auto [name, target] : {std::pair{u"Enable", &out.enable}, {u"Balloon", &out.balloon}, {u"Sense", &out.sense}}) {
    DWORD type = 0, size = sizeof(DWORD);
    ok = ok && RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(target), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof(DWORD);
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace reliability
