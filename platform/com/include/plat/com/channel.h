// A client's connection to one object in a local server: one Unix socket, one
// call at a time, every wait bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "guiddef.h"
#include "winerror.h"

namespace plat::com {

// The socket a local server of `clsid` listens on: <machine root>/com/{CLSID}.sock.
std::filesystem::path local_server_socket(const CLSID& clsid);

// How long a client waits for a server to answer (connect, activation, each
// call). Process-wide; the default is 10 seconds.
void set_call_timeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds call_timeout();

class Channel {
 public:
  // Connects to the server's socket and activates an object of `clsid` behind
  // it for `iid`. Fails with CO_E_SERVER_EXEC_FAILURE when nobody answers, or
  // with the server's own HRESULT.
  static HRESULT open(const std::filesystem::path& socket, const CLSID& clsid, const IID& iid,
                      std::shared_ptr<Channel>& out);

  // Only open() makes channels; the key keeps the constructor usable by make_shared.
  class Key {
    friend class Channel;
    Key() = default;
  };
  Channel(Key, int fd) : fd_(fd) {}
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Sends method `method` of `iid` with marshalled `args`; on S_OK from the
  // transport, `hr` is the method's result and `outs` its marshalled out
  // arguments. Transport failures: RPC_E_DISCONNECTED when the connection is
  // lost (also for every later call), RPC_E_TIMEOUT when the server stalls.
  HRESULT call(const IID& iid, std::uint32_t method, std::span<const std::byte> args, HRESULT& hr,
               std::vector<std::byte>& outs);

 private:
  HRESULT exchange(std::span<const std::byte> frame, HRESULT& hr, std::vector<std::byte>& outs);

  std::mutex mutex_;
  int fd_ = -1;
  bool broken_ = false;
};

}  // namespace plat::com
