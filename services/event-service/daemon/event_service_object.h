// The service's object: one per connected client, sharing the service's record
// of registered clients.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "eventservice.h"
#include "feature_store.h"
#include "plat/event_service/reserved_methods.h"

namespace event_service {

struct RegisteredClient {
  std::u16string name;
  ULONG flags = 0;
  uid_t uid = 0;
  pid_t pid = 0;
  const void* object = nullptr;  // the service object it registered through
};

// What the service knows across connections.
class ServiceState {
 public:
  // Log lines go here (stderr in the daemon).
  explicit ServiceState(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

  void add_client(RegisteredClient client);
  void remove_clients_of(const void* object);
  std::vector<RegisteredClient> clients() const;
  void log(const std::string& line) const { log_(line); }

  // Applies received during one round of the server are written together,
  // once, before any of them is answered (group commit): the last one wins,
  // as it would have one after the other.
  void stage(const StorageSettings& settings, std::string who);
  HRESULT commit_staged();

 private:
  mutable std::mutex mutex_;
  std::vector<RegisteredClient> clients_;
  std::vector<std::pair<StorageSettings, std::string>> staged_;
  std::function<void(const std::string&)> log_;
};

class EventServiceObject final : public plat::event_service::ReservedMethods {
 public:
  explicit EventServiceObject(ServiceState& state) : state_(state) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE RegisterClient(BSTR clientName, ULONG flags, VARIANT context, LONG reserved) override;
  HRESULT STDMETHODCALLTYPE CallFeature(LONG* featureId, BSTR featureName, LONG arg3, LONG arg4, LONG command,
                                        LONG arg6, LONG arg7, VARIANT data, LONG* result, BSTR* resultText,
                                        VARIANT* resultData) override;

 private:
  ~EventServiceObject();
  HRESULT apply(const VARIANT& data);

  std::atomic<ULONG> refs_{1};
  ServiceState& state_;
};

// Creates one EventServiceObject per activation.
class EventServiceFactory final : public IClassFactory {
 public:
  explicit EventServiceFactory(ServiceState& state) : state_(state) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  static EventServiceFactory* create(ServiceState& state);

 private:
  ~EventServiceFactory() = default;
  std::atomic<ULONG> refs_{1};
  ServiceState& state_;
};

}  // namespace event_service
