/*
 * Implements the service's COM object, its class factory and the shared ServiceState they report
 * to. The factory makes one object per activation, each holding a reference to the same state;
 * RegisterClient records callers in that state, and the object's destructor drops the records it
 * added. CallFeature checks the feature id and name, zero extra arguments and a byte-array
 * argument before choosing a command. apply decodes the settings and either writes them at once or
 * stages them, and commit_staged later writes the last staged settings once for the whole round.
 */
#include "event_service_object.h"

#include <cstdio>
#include <new>
#include <string_view>

#include "feature_store.h"
#include "oleauto.h"
#include "plat/com/call_context.h"
#include "plat/utf16.h"

namespace event_service {
namespace {

// The command numbers CallFeature accepts for the storage-protection feature.
constexpr LONG kApplySettings = 1;
constexpr LONG kQueryAvailable = 2;
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
// Client names are short words; anything longer is not a client of ours.
constexpr UINT kMaxClientName = 256;

// Describes the current COM caller for log lines; when no caller is known, both fields read as a
// dash.
std::string caller_text() {
  const auto caller = plat::com::current_caller();
  if (!caller) return "uid=- pid=-";
  return "uid=" + std::to_string(caller->uid) + " pid=" + std::to_string(caller->pid);
}

std::string hex(HRESULT hr) {
  char text[16];
  // Prints the code as eight hex digits, so E_INVALIDARG appears as 0x80070057.
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Uses SysStringLen rather than a terminator, so a null BSTR is empty and embedded zeros are kept.
std::u16string_view view(BSTR s) { return s == nullptr ? std::u16string_view() : std::u16string_view(s, SysStringLen(s)); }

// The bytes of a one-dimensional byte array with lower bound 0; null otherwise.
bool byte_array(const VARIANT& data, std::span<const BYTE>& bytes) {
  if (data.vt != kByteArray || data.parray == nullptr) return false;
  SAFEARRAY* psa = data.parray;
  VARTYPE vt = VT_EMPTY;
  LONG lower = -1;
  // Each check guards the span below: pvData is read as plain bytes starting at element 0 of a
  // single dimension.
  if (SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetVartype(psa, &vt)) || vt != VT_UI1 ||
      FAILED(SafeArrayGetLBound(psa, 1, &lower)) || lower != 0) {
    return false;
  }
  // The span borrows the array's memory and is valid only while the VARIANT it came from is alive.
  bytes = {static_cast<const BYTE*>(psa->pvData), psa->rgsabound[0].cElements};
  return true;
}

}  // namespace

void ServiceState::add_client(RegisteredClient client) {
  std::lock_guard lock(mutex_);
  clients_.push_back(std::move(client));
}

void ServiceState::remove_clients_of(const void* object) {
  std::lock_guard lock(mutex_);
  // Removes every record made through that object, whatever name or caller it had.
  std::erase_if(clients_, [object](const RegisteredClient& c) { return c.object == object; });
}

std::vector<RegisteredClient> ServiceState::clients() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so callers can read it while other threads register.
  return clients_;
}

static std::string describe(const StorageSettings& s) {
  return "Enable=" + std::to_string(s.enable) + " Balloon=" + std::to_string(s.balloon) +
         " Sense=" + std::to_string(s.sense);
}

void ServiceState::stage(const StorageSettings& settings, std::string who) {
  std::lock_guard lock(mutex_);
  staged_.emplace_back(settings, std::move(who));
}

// Swaps the staged list out under the lock and writes without holding it, so any stage call made
// during the write goes into the next batch.
HRESULT ServiceState::commit_staged() {
  std::vector<std::pair<StorageSettings, std::string>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(staged_);
  }
  if (batch.empty()) return S_OK;
  // Only the last staged settings are written: three applies in one round give one write of the
  // third, and each of the three is logged with that single result.
  const HRESULT hr = HRESULT_FROM_WIN32(write_storage_settings(batch.back().first));
  for (const auto& [settings, who] : batch) log("apply " + who + " " + describe(settings) + " result=" + hex(hr));
  return hr;
}

HRESULT EventServiceObject::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  // One pointer serves both IIDs because IEventService derives from IUnknown.
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEventService)) {
    *ppv = static_cast<IEventService*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG EventServiceObject::Release() {
  // Decrements atomically, so exactly one thread sees zero and deletes.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Registrations end with the object that made them, so no record outlives the object its object
// field names.
EventServiceObject::~EventServiceObject() { state_.remove_clients_of(this); }

HRESULT EventServiceObject::RegisterClient(BSTR clientName, ULONG flags, VARIANT /*context*/, LONG /*reserved*/) {
  const UINT length = SysStringLen(clientName);
  // Zero length covers both a null and an empty BSTR; the limit is in characters, so 256 passes
  // and 257 is refused.
  if (length == 0 || length > kMaxClientName) {
    state_.log("register refused " + caller_text() + ": bad client name");
    return E_INVALIDARG;
  }
  RegisteredClient client;
  client.name.assign(clientName, length);
  client.flags = flags;
  // Without a known caller, uid and pid stay 0.
  if (const auto caller = plat::com::current_caller()) {
    client.uid = caller->uid;
    client.pid = caller->pid;
  }
  client.object = this;
  // Flags are printed through hex as eight digits, so 5 logs as 0x00000005.
  state_.log("register " + caller_text() + " name=" + plat::to_utf8(client.name) + " flags=" + hex(static_cast<HRESULT>(flags)));
  state_.add_client(std::move(client));
  return S_OK;
}

HRESULT EventServiceObject::CallFeature(LONG* featureId, BSTR featureName, LONG arg3, LONG arg4, LONG command,
                                        LONG arg6, LONG arg7, VARIANT data, LONG* result, BSTR* resultText,
                                        VARIANT* resultData) {
  // The out pointers are checked and cleared first, so every later return leaves them in a defined
  // state.
  if (result == nullptr || resultText == nullptr || resultData == nullptr) return E_POINTER;
  *result = 0;
  *resultText = nullptr;
  VariantInit(resultData);
  if (featureId == nullptr) return E_POINTER;
  // Both the number and the name must match, and view compares the full length of the BSTR.
  if (*featureId != kStorageProtectId || view(featureName) != kStorageProtectName) {
    state_.log("call refused " + caller_text() + ": unknown feature " + std::to_string(*featureId));
    return E_INVALIDARG;
  }
  // The four integer arguments this feature does not use must all be zero.
  if (arg3 != 0 || arg4 != 0 || arg6 != 0 || arg7 != 0) return E_INVALIDARG;
  std::span<const BYTE> bytes;
  if (!byte_array(data, bytes)) {
    state_.log("call refused " + caller_text() + ": argument is not a byte array with lower bound 0");
    // A wrong argument type is reported apart from a wrong value: DISP_E_TYPEMISMATCH rather than
    // E_INVALIDARG.
    return DISP_E_TYPEMISMATCH;
  }
  switch (command) {
    case kQueryAvailable:
      // A query carries an empty byte array, and its answer goes in result as 1 or 0.
      if (!bytes.empty()) return E_INVALIDARG;
      *result = storage_protect_available() ? 1 : 0;
      return S_OK;
    case kApplySettings:
      // apply reads the same VARIANT again; its type and bounds were already checked above.
      return apply(data);
    default:
      state_.log("call refused " + caller_text() + ": unknown command " + std::to_string(command));
      return E_INVALIDARG;
  }
}

HRESULT EventServiceObject::apply(const VARIANT& data) {
  std::span<const BYTE> bytes;
  byte_array(data, bytes);
  const auto settings = decode_payload(bytes);
  // Any size other than 64 bytes is refused before availability is read, and the log records the
  // size received.
  if (!settings) {
    state_.log("apply refused " + caller_text() + ": payload of " + std::to_string(bytes.size()) + " bytes");
    return E_INVALIDARG;
  }
  // Availability is read from the registry anew on each apply.
  if (!storage_protect_available()) {
    state_.log("apply refused " + caller_text() + ": feature not available");
    return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
  }
  // Over a socket the write joins the server's round; the reply waits for it.
  if (plat::com::defer_reply_to_round_end()) {
    // S_OK here means only that the settings were staged; the write itself happens in
    // commit_staged at the end of the round.
    state_.stage(*settings, caller_text());
    return S_OK;
  }
  // Outside a deferred round the write happens now, and its registry code is turned into an
  // HRESULT.
  const HRESULT hr = HRESULT_FROM_WIN32(write_storage_settings(*settings));
  state_.log("apply " + caller_text() + " " + describe(*settings) + " result=" + hex(hr));
  return hr;
}

HRESULT EventServiceFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG EventServiceFactory::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT EventServiceFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* object = new (std::nothrow) EventServiceObject(state_);
  if (object == nullptr) return E_OUTOFMEMORY;
  // The object starts with one reference; QueryInterface adds one on success, and Release drops
  // the first. A failed QueryInterface therefore deletes the object, while a successful one leaves
  // the caller holding the only reference.
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

EventServiceFactory* EventServiceFactory::create(ServiceState& state) {
  // Returns null when allocation fails; otherwise the factory starts with one reference, owned by
  // the caller.
  return new (std::nothrow) EventServiceFactory(state);
}

}  // namespace event_service
