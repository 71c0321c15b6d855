// Proxies and stubs: how an interface crosses the process boundary. A proxy
// library registers both sides of each interface it knows; the client's
// CoCreateInstance looks the proxy up by IID, a local server the stub.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plat/com/channel.h"
#include "plat/com/wire.h"
#include "unknwn.h"

namespace plat::com {

// Builds a proxy for `iid` over `channel`; the result holds one reference.
using ProxyFactory = HRESULT (*)(std::shared_ptr<Channel> channel, REFIID iid, void** ppv);
// Unmarshals the arguments of `method`, calls it on `object` (an interface
// pointer of the stub's IID), and marshals the out arguments. Answers the
// method's HRESULT, or RPC_E_INVALID_DATA when the arguments do not decode.
using StubDispatch = HRESULT (*)(IUnknown* object, std::uint32_t method, wire::Reader& in, wire::Writer& out);

void register_marshaller(REFIID iid, ProxyFactory proxy, StubDispatch stub);
ProxyFactory find_proxy(REFIID iid);
StubDispatch find_stub(REFIID iid);

// Registers at static initialisation: one object per interface in the proxy library.
struct MarshallerRegistration {
  MarshallerRegistration(REFIID iid, ProxyFactory proxy, StubDispatch stub) {
    register_marshaller(iid, proxy, stub);
  }
};

}  // namespace plat::com
