/*
 * Implements the client side of a Channel: a non-blocking Unix stream socket that carries one
 * Activate frame at open and then Call frames, each answered by a Reply frame whose first four
 * body bytes are the HRESULT. All socket I/O goes through helpers that restart after EINTR and
 * poll on EAGAIN against one deadline, so a whole exchange (send, header and body) is bounded by a
 * single call_timeout rather than one per step. exchange holds the mutex so that one thread's
 * request and reply never interleave with another's, and any transport or framing failure marks
 * the channel broken for good.
 */
#include "plat/com/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "objbase.h"
#include "plat/com/guid_text.h"
#include "plat/com/wire.h"
#include "plat/machine_root.h"
#include "plat/utf16.h"

namespace plat::com {
namespace {

// Atomic so that set_call_timeout on one thread and an exchange on another need no lock; a change
// affects only deadlines computed afterwards.
std::atomic<long long> g_timeout_ms{10000};

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, at least 0.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0 because poll treats a negative timeout as waiting forever; at 0 it returns at
  // once.
  return left <= 0 ? 0 : static_cast<int>(left);
}

enum class Io { Ok, Lost, Timeout };

// Restarts after a signal with the remaining time recomputed from the fixed deadline, so
// interruptions never lengthen the wait.
Io wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, remaining_ms(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Io::Lost;
    if (n == 0) return Io::Timeout;
    if (p.revents & events) return Io::Ok;
    return Io::Lost;  // error or hang-up without the wanted readiness
  }
}

Io send_all(int fd, std::span<const std::byte> data, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a closed peer fail with EPIPE, reported as Lost, instead of raising
    // SIGPIPE in the client process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Io w = wait_for(fd, POLLOUT, deadline);
      if (w != Io::Ok) return w;
      continue;
    }
    return Io::Lost;
  }
  return Io::Ok;
}

Io recv_exact(int fd, std::byte* out, std::size_t size, Clock::time_point deadline) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::recv(fd, out + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    // A zero-byte read means the server closed the stream before the expected bytes arrived.
    if (n == 0) return Io::Lost;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const Io w = wait_for(fd, POLLIN, deadline);
      if (w != Io::Ok) return w;
      continue;
    }
    return Io::Lost;
  }
  return Io::Ok;
}

HRESULT io_result(Io io) { return io == Io::Timeout ? RPC_E_TIMEOUT : RPC_E_DISCONNECTED; }

int connect_socket(const std::filesystem::path& path, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path plus its NUL must fit sun_path; a longer path fails as if the server were
  // unreachable.
  if (text.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
  if (errno == EAGAIN || errno == EINPROGRESS) {
    // A full backlog: wait, within the deadline, for the server to accept.
    if (wait_for(fd, POLLOUT, deadline) == Io::Ok) {
      int error = 0;
      socklen_t length = sizeof(error);
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    }
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::filesystem::path local_server_socket(const CLSID& clsid) {
  return plat::machine_root() / "com" / (plat::to_utf8(format_guid(clsid)) + ".sock");
}

void set_call_timeout(std::chrono::milliseconds timeout) { g_timeout_ms = timeout.count(); }

std::chrono::milliseconds call_timeout() { return std::chrono::milliseconds(g_timeout_ms.load()); }

HRESULT Channel::open(const std::filesystem::path& socket, const CLSID& clsid, const IID& iid,
                      std::shared_ptr<Channel>& out) {
  out.reset();
  // This deadline covers only the connect; exchange computes its own, so opening can take up to
  // twice call_timeout in all.
  const auto deadline = Clock::now() + call_timeout();
  const int fd = connect_socket(socket, deadline);
  if (fd < 0) return CO_E_SERVER_EXEC_FAILURE;
  auto channel = std::make_shared<Channel>(Key{}, fd);
  wire::Writer body;
  body.guid(clsid);
  body.guid(iid);
  HRESULT hr = S_OK;
  std::vector<std::byte> outs;
  const auto frame = wire::encode_frame(wire::FrameType::Activate, body.data());
  // A server that does not complete the activation counts as not reachable.
  if (FAILED(channel->exchange(frame, hr, outs))) return CO_E_SERVER_EXEC_FAILURE;
  // The server's own HRESULT is returned unchanged; the channel then goes out of scope and its
  // destructor closes the socket.
  if (FAILED(hr)) return hr;
  out = std::move(channel);
  return S_OK;
}

Channel::~Channel() {
  if (fd_ >= 0) ::close(fd_);
}

HRESULT Channel::call(const IID& iid, std::uint32_t method, std::span<const std::byte> args, HRESULT& hr,
                      std::vector<std::byte>& outs) {
  wire::Writer body;
  body.guid(iid);
  body.u32(method);
  body.bytes(args);
  // Checked here because encode_frame requires the body to be within kMaxBody: after the 16-byte
  // IID and the 4-byte method index, 65516 bytes remain for the arguments.
  if (body.data().size() > wire::kMaxBody) return RPC_E_INVALID_DATA;
  return exchange(wire::encode_frame(wire::FrameType::Call, body.data()), hr, outs);
}

HRESULT Channel::exchange(std::span<const std::byte> frame, HRESULT& hr, std::vector<std::byte>& outs) {
  std::lock_guard lock(mutex_);
  hr = E_FAIL;
  // hr starts as E_FAIL and outs empty, so a caller that ignores a failed transport result sees no
  // stale values.
  outs.clear();
  // After a lost connection or a stall the stream is out of step for good.
  if (broken_) return RPC_E_DISCONNECTED;
  const auto deadline = Clock::now() + call_timeout();
  Io io = send_all(fd_, frame, deadline);
  std::byte header[wire::kHeaderSize];
  if (io == Io::Ok) io = recv_exact(fd_, header, sizeof(header), deadline);
  if (io != Io::Ok) {
    broken_ = true;
    return io_result(io);
  }
  const wire::DecodeResult head = wire::decode_frame(header);
  // Only the header is decoded, so a good header gives NeedMore, or Complete when the body is
  // empty; any other status means the peer is not speaking this protocol.
  if (head.status != wire::DecodeStatus::NeedMore && head.status != wire::DecodeStatus::Complete) {
    broken_ = true;
    return RPC_E_INVALID_DATA;
  }
  std::uint32_t length = 0;
  // The body length is the last u32 of the header, after the magic (4 bytes), version (2) and type
  // (2), hence offset 8; decode_frame has already rejected lengths over kMaxBody, so the resize is
  // bounded.
  wire::Reader(std::span<const std::byte>(header + 8, 4)).u32(length);
  std::vector<std::byte> whole(header, header + sizeof(header));
  whole.resize(sizeof(header) + length);
  io = recv_exact(fd_, whole.data() + sizeof(header), length, deadline);
  if (io != Io::Ok) {
    broken_ = true;
    return io_result(io);
  }
  // Decoding the whole frame again also checks its type; a frame other than Reply means the stream
  // is out of step.
  wire::DecodeResult reply = wire::decode_frame(whole);
  if (reply.status != wire::DecodeStatus::Complete || reply.frame.type != wire::FrameType::Reply) {
    broken_ = true;
    return RPC_E_INVALID_DATA;
  }
  wire::Reader in(reply.frame.body);
  std::int32_t result = 0;
  if (!in.i32(result)) {
    broken_ = true;
    return RPC_E_INVALID_DATA;
  }
  hr = result;
  // The out arguments are the body after the 4-byte HRESULT, left marshalled for the caller's
  // Reader.
  outs.assign(reply.frame.body.begin() + 4, reply.frame.body.end());
  return S_OK;
}

}  // namespace plat::com
