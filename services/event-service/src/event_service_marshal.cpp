// Proxy and stub of IEventService. Arguments travel in declaration order; the
// reply carries the out arguments after the HRESULT. PROTOCOL.md has the layout.
#include <atomic>
#include <memory>

#include "eventservice.h"
#include "oleauto.h"
#include "plat/com/marshal.h"
#include "plat/event_service/reserved_methods.h"

// {4328A3A7-1426-4C02-A879-85D304CF026B}
const IID IID_IEventService = {0x4328A3A7, 0x1426, 0x4C02, {0xA8, 0x79, 0x85, 0xD3, 0x04, 0xCF, 0x02, 0x6B}};

namespace plat::event_service {
namespace {

using com::wire::Reader;
using com::wire::Writer;

// The client-side IEventService. It encodes the arguments of RegisterClient and CallFeature in
// declaration order, sends them over the shared channel, and decodes the reply. The reserved
// entries come from ReservedMethods and do not touch the channel. A new Proxy holds one reference,
// owned by make_proxy.
class Proxy final : public ReservedMethods {
 public:
  explicit Proxy(std::shared_ptr<com::Channel> channel) : channel_(std::move(channel)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEventService)) {
      *ppv = static_cast<IEventService*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The remaining count is taken before the delete, so nothing of the object is read after it is
    // freed.
    const ULONG left = --refs_;
    if (left == 0) delete this;  // closes the connection: the server lets go of its object
    return left;
  }

  HRESULT STDMETHODCALLTYPE RegisterClient(BSTR clientName, ULONG flags, VARIANT context, LONG reserved) override {
    Writer args;
    args.bstr(clientName);
    args.u32(flags);
    // A VARIANT that Writer cannot encode fails the call before anything is sent.
    if (!args.variant(context)) return DISP_E_BADVARTYPE;
    args.i32(reserved);
    HRESULT hr = E_FAIL;
    std::vector<std::byte> outs;
    const HRESULT transport = channel_->call(IID_IEventService, kEventServiceRegisterClient, args.data(), hr, outs);
    // A transport failure wins. Otherwise the server's HRESULT is returned unchanged, including
    // success codes other than S_OK. RegisterClient has no out values, so outs is not read.
    return FAILED(transport) ? transport : hr;
  }

  HRESULT STDMETHODCALLTYPE CallFeature(LONG* featureId, BSTR featureName, LONG arg3, LONG arg4, LONG command,
                                        LONG arg6, LONG arg7, VARIANT data, LONG* result, BSTR* resultText,
                                        VARIANT* resultData) override {
    // The out pointers are checked before sending, so no call reaches the server whose results
    // could not be handed back.
    if (result == nullptr || resultText == nullptr || resultData == nullptr) return E_POINTER;
    Writer args;
    // featureId travels as a presence flag followed by a value, with the value 0 when the pointer
    // is null. This lets the stub rebuild a null pointer.
    args.u32(featureId != nullptr ? 1 : 0);
    args.i32(featureId != nullptr ? *featureId : 0);
    args.bstr(featureName);
    for (LONG v : {arg3, arg4, command, arg6, arg7}) args.i32(v);
    if (!args.variant(data)) return DISP_E_BADVARTYPE;
    HRESULT hr = E_FAIL;
    std::vector<std::byte> outs;
    const HRESULT transport = channel_->call(IID_IEventService, kEventServiceCallFeature, args.data(), hr, outs);
    if (FAILED(transport)) return transport;
    if (hr == RPC_E_INVALID_DATA) return hr;  // the server could not read the call: no out values
    Reader in(outs);
    std::int32_t value = 0;
    BSTR text = nullptr;
    VARIANT out_data;
    VariantInit(&out_data);
    // The reply must hold exactly a 32-bit integer, a BSTR and a VARIANT, with nothing after them.
    // On a shortfall or trailing bytes, whatever was decoded is freed, and the caller's out
    // parameters stay untouched.
    if (!in.i32(value) || !in.bstr(text) || !in.variant(out_data) || !in.at_end()) {
      SysFreeString(text);
      VariantClear(&out_data);
      return RPC_E_INVALID_DATA;
    }
    *result = value;
    *resultText = text;
    *resultData = out_data;
    return hr;
  }

 private:
  ~Proxy() = default;

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<com::Channel> channel_;
};

// The Proxy starts at one reference, and QueryInterface adds one on success. The Release here
// drops the creation reference. On success the caller then holds the only reference; on failure
// the proxy is deleted and *ppv stays null.
HRESULT make_proxy(std::shared_ptr<com::Channel> channel, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  auto* proxy = new (std::nothrow) Proxy(std::move(channel));
  if (proxy == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = proxy->QueryInterface(riid, ppv);
  proxy->Release();
  return hr;
}

// The object is called only if all four arguments decode and no bytes remain. The name and context
// are freed on either path.
HRESULT register_client(IEventService* service, Reader& in) {
  BSTR name = nullptr;
  std::uint32_t flags = 0;
  VARIANT context;
  VariantInit(&context);
  std::int32_t reserved = 0;
  HRESULT hr = RPC_E_INVALID_DATA;
  if (in.bstr(name) && in.u32(flags) && in.variant(context) && in.i32(reserved) && in.at_end()) {
    hr = service->RegisterClient(name, flags, context, reserved);
  }
  SysFreeString(name);
  VariantClear(&context);
  return hr;
}

HRESULT call_feature(IEventService* service, Reader& in, Writer& out) {
  std::uint32_t has_id = 0;
  std::int32_t id = 0;
  BSTR name = nullptr;
  std::int32_t ints[5] = {};
  VARIANT data;
  VariantInit(&data);
  // The presence flag must be 0 or 1. The id is always read, even with flag 0, matching the proxy,
  // which writes 0 in that case.
  bool ok = in.u32(has_id) && has_id <= 1 && in.i32(id) && in.bstr(name);
  for (auto& v : ints) ok = ok && in.i32(v);
  ok = ok && in.variant(data) && in.at_end();
  if (!ok) {
    SysFreeString(name);
    VariantClear(&data);
    return RPC_E_INVALID_DATA;
  }
  LONG feature = id;
  LONG result = 0;
  BSTR text = nullptr;
  VARIANT result_data;
  VariantInit(&result_data);
  // The object receives a pointer to a local copy of the id. Any change it makes through that
  // pointer is not sent back to the client.
  const HRESULT hr = service->CallFeature(has_id ? &feature : nullptr, name, ints[0], ints[1], ints[2], ints[3],
                                          ints[4], data, &result, &text, &result_data);
  // The out values are written whatever hr is. This way the proxy can always read its three
  // values, in this order.
  out.i32(result);
  out.bstr(text);
  if (!out.variant(result_data)) {
    // An out value that cannot travel goes back as nothing.
    VARIANT empty;
    VariantInit(&empty);
    out.variant(empty);
  }
  SysFreeString(text);
  VariantClear(&result_data);
  SysFreeString(name);
  VariantClear(&data);
  return hr;
}

// Method numbers are table indices. Indices from 3 up to kEventServiceMethodCount that are not
// decoded above answer E_NOTIMPL, like ReservedMethods. Indices below 3 (the IUnknown entries, per
// the table-index test) and anything from the count upward are treated as unreadable calls.
HRESULT dispatch(IUnknown* object, std::uint32_t method, Reader& in, Writer& out) {
  auto* service = static_cast<IEventService*>(object);
  if (method == kEventServiceRegisterClient) return register_client(service, in);
  if (method == kEventServiceCallFeature) return call_feature(service, in, out);
  if (method >= 3 && method < kEventServiceMethodCount) return E_NOTIMPL;
  return RPC_E_INVALID_DATA;
}

// Built during static initialisation, this ties the interface id to this file's proxy factory and
// stub dispatcher.
const com::MarshallerRegistration registration(IID_IEventService, make_proxy, dispatch);

}  // namespace
}  // namespace plat::event_service
