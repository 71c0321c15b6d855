// Serves one class to other processes over its Unix socket: a poll loop on one
// thread, objects created per connection by the class factory, calls dispatched
// through the registered stubs.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "unknwn.h"

namespace plat::com {

struct LocalServerLimits {
  // Connections beyond this are accepted and closed at once.
  std::size_t max_clients = 128;
  // A frame that has begun must be complete within this time.
  std::chrono::milliseconds frame_timeout{5000};
};

class LocalServer {
 public:
  // Holds a reference to `factory` for its life.
  LocalServer(const CLSID& clsid, IClassFactory* factory, LocalServerLimits limits = {});
  ~LocalServer();  // closes every connection and removes the socket
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Binds the class's socket (replacing a stale one of a dead server); fails
  // with HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) when a live server answers on it.
  HRESULT listen();
  // Work done once at the end of every round of the loop in which some call
  // deferred its reply (defer_reply_to_round_end), before those replies go out.
  void set_round_end(std::function<HRESULT()> work);
  // Serves until `stop_fd` becomes readable.
  void run(int stop_fd);

  const std::filesystem::path& socket_path() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace plat::com
