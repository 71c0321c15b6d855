/*
 * Keeps a process-wide, mutex-guarded table mapping an interface ID to the proxy factory and stub
 * dispatcher that marshal it. Registering an ID that is already present replaces both functions
 * instead of adding an entry, so lookups by linear scan return the latest registration, or null
 * for an unknown ID.
 */
#include "plat/com/marshal.h"

#include <mutex>
#include <vector>

namespace plat::com {
namespace {

struct Marshaller {
  IID iid;
  ProxyFactory proxy;
  StubDispatch stub;
};

struct Registry {
  std::mutex mutex;
  std::vector<Marshaller> entries;
};

Registry& registry() {
  // A function-local static, built on first use, so a registration made from another static
  // initializer finds the table ready.
  static Registry r;
  return r;
}

}  // namespace

void register_marshaller(REFIID iid, ProxyFactory proxy, StubDispatch stub) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (Marshaller& m : r.entries) {
    if (IsEqualGUID(m.iid, iid)) {
      m.proxy = proxy;
      m.stub = stub;
      return;
    }
  }
  r.entries.push_back({iid, proxy, stub});
}

ProxyFactory find_proxy(REFIID iid) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const Marshaller& m : r.entries) {
    if (IsEqualGUID(m.iid, iid)) return m.proxy;
  }
  return nullptr;
}

StubDispatch find_stub(REFIID iid) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const Marshaller& m : r.entries) {
    if (IsEqualGUID(m.iid, iid)) return m.stub;
  }
  return nullptr;
}

}  // namespace plat::com
