// Bytes as they arrive on the event service's socket: split into frames as the
// server does, and every call frame for the service's interface unmarshalled by
// its stub and run on the service's own object in a machine of its own.
#include <cstddef>
#include <cstdint>
#include <span>

#include "event_service_object.h"
#include "eventservice.h"
#include "fuzz_machine.h"
#include "plat/com/marshal.h"
#include "plat/com/wire.h"
#include "plat/registry/batch.h"

namespace {

using namespace plat::com;

struct Service {
  event_service::ServiceState state{[](const std::string&) {}};
  event_service::EventServiceObject* object = nullptr;
  StubDispatch stub = nullptr;

  Service() {
    fuzz::machine();
    // The feature is available, so that a well-formed apply reaches the store.
    const auto available = plat::registry::Operation::set_dword(event_service::kFeaturesKey,
                                                                 event_service::kStorageProtectName, 1);
    if (plat::registry::write_batch({&available, 1}) != ERROR_SUCCESS) std::abort();
    auto* factory = event_service::EventServiceFactory::create(state);
    void* created = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IEventService, &created))) std::abort();
    factory->Release();
    object = static_cast<event_service::EventServiceObject*>(static_cast<IEventService*>(created));
    stub = find_stub(IID_IEventService);
    if (stub == nullptr) std::abort();
  }
};

void dispatch(Service& service, const wire::Frame& frame) {
  wire::Reader in(frame.body);
  if (frame.type != wire::FrameType::Call) {
    // Activation bodies are read the way the server reads them.
    GUID clsid{}, iid{};
    (void)(in.guid(clsid) && in.guid(iid) && in.at_end());
    return;
  }
  IID iid{};
  std::uint32_t method = 0;
  if (!in.guid(iid) || !in.u32(method)) return;
  wire::Writer out;
  // The interface is not checked here, so every body reaches the stub.
  service.stub(static_cast<IEventService*>(service.object), method, in, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Service service;
  auto bytes = std::as_bytes(std::span(data, size));
  while (!bytes.empty()) {
    const wire::DecodeResult r = wire::decode_frame(bytes);
    if (r.status != wire::DecodeStatus::Complete) break;
    if (r.consumed == 0 || r.consumed > bytes.size()) std::abort();  // the decoder must make progress
    if (r.frame.body.size() > wire::kMaxBody) std::abort();
    dispatch(service, r.frame);
    bytes = bytes.subspan(r.consumed);
  }
  return 0;
}
