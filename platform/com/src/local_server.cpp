/*
 * Serves one COM class over a Unix stream socket from a single thread. listen() takes a per-class
 * lock file and binds the socket; run() then polls a stop descriptor, the listener and every
 * client. Each client's bytes are decoded into frames: Activate creates one object through the
 * class factory, and Call dispatches to the stub registered for that object's interface. Replies
 * are appended to the connection's output and sent without blocking. A method may defer its reply
 * so that its HRESULT can be overwritten by a failure of the round-end work, which runs once after
 * all reads of a poll round. While the factory or a stub runs, the caller's peer credentials are
 * visible through thread-local state.
 */
#include "plat/com/local_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "objbase.h"
#include "plat/com/call_context.h"
#include "plat/com/channel.h"
#include "plat/com/marshal.h"
#include "plat/com/wire.h"

namespace plat::com {
namespace {

using Clock = std::chrono::steady_clock;

// Caller of the activation or call now running on this thread; empty at any other time, which is
// what current_caller() then reports.
thread_local std::optional<CallerCredentials> t_caller;
// Set while a call runs in a server that has round-end work; the method's
// request to defer lands in t_deferred.
thread_local bool t_can_defer = false;
thread_local bool t_deferred = false;

// Publishes a connection's peer credentials for the span of one factory or stub call and clears
// them on leaving the scope, including by exception.
struct CallerScope {
  explicit CallerScope(const CallerCredentials& c) { t_caller = c; }
  ~CallerScope() { t_caller.reset(); }
};

// One client: its socket, peer credentials, unparsed input, queued output, and the single object
// activated on it together with the stub for its interface.
struct Connection {
  int fd = -1;
  CallerCredentials caller;
  std::vector<std::byte> in;
  std::vector<std::byte> out;
  // Bytes of out already sent; output is pending while out_pos < out.size().
  std::size_t out_pos = 0;
  // Owned reference obtained from CreateInstance, released when the connection is destroyed.
  IUnknown* object = nullptr;
  IID iid{};
  StubDispatch stub = nullptr;
  // When bytes of an incomplete frame began waiting; run() drops the connection once frame_timeout
  // passes without that frame completing.
  std::optional<Clock::time_point> frame_started;
  bool closing = false;  // close once the output is flushed
  // Marked for removal at the end of the current poll round, after that round's deferred replies
  // have been settled.
  bool dead = false;

  ~Connection() {
    if (object != nullptr) object->Release();
    if (fd >= 0) ::close(fd);
  }
};

// Appends a Reply frame whose body is the 4-byte HRESULT followed by the out values; the 4 in the
// size check counts that HRESULT.
void reply(Connection& c, HRESULT hr, std::span<const std::byte> outs = {}) {
  wire::Writer body;
  // Out values too large for one frame cannot be delivered: the call fails.
  if (outs.size() + 4 > wire::kMaxBody) {
    hr = RPC_E_INVALID_DATA;
    outs = {};
  }
  body.i32(hr);
  body.bytes(outs);
  const auto frame = wire::encode_frame(wire::FrameType::Reply, body.data());
  c.out.insert(c.out.end(), frame.begin(), frame.end());
}

// A path whose length reaches sizeof(sun_path) is refused, because the terminating NUL, copied
// along with the text, would not fit.
bool sockaddr_for(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

std::optional<CallerCredentials> current_caller() { return t_caller; }

// Returns false outside a call on a server with round-end work, so a method can tell whether its
// reply will actually wait.
bool defer_reply_to_round_end() {
  if (!t_can_defer) return false;
  t_deferred = true;
  return true;
}

struct LocalServer::State {
  CLSID clsid{};
  IClassFactory* factory = nullptr;
  LocalServerLimits limits;
  std::filesystem::path path;
  int listen_fd = -1;
  int lock_fd = -1;  // held for the server's life: one server per class
  bool bound = false;
  // Owned here; the raw pointers in deferred stay valid because dead connections are erased only
  // after finish_round has run.
  std::vector<std::unique_ptr<Connection>> connections;
  std::function<HRESULT()> round_end;
  // Replies waiting for the round's end: the connection and the offset of the
  // HRESULT in its output.
  std::vector<std::pair<Connection*, std::size_t>> deferred;

  void finish_round();

  void accept_all();
  void read_from(Connection& c);
  void write_to(Connection& c);
  void handle(Connection& c, const wire::Frame& frame);
  void activate(Connection& c, wire::Reader& in);
  void call(Connection& c, wire::Reader& in);
};

LocalServer::LocalServer(const CLSID& clsid, IClassFactory* factory, LocalServerLimits limits)
    : state_(std::make_unique<State>()) {
  state_->clsid = clsid;
  state_->factory = factory;
  state_->limits = limits;
  state_->path = local_server_socket(clsid);
  // The server holds its own reference on the factory, released in the destructor.
  if (factory != nullptr) factory->AddRef();
}

// Connections go first so their objects are released before the factory. The socket is unlinked
// before the lock is closed, so a server that takes the lock next cannot lose its freshly bound
// socket to this unlink.
LocalServer::~LocalServer() {
  state_->connections.clear();
  if (state_->listen_fd >= 0) ::close(state_->listen_fd);
  if (state_->bound) ::unlink(state_->path.c_str());
  if (state_->lock_fd >= 0) ::close(state_->lock_fd);
  if (state_->factory != nullptr) state_->factory->Release();
}

const std::filesystem::path& LocalServer::socket_path() const { return state_->path; }

void LocalServer::set_round_end(std::function<HRESULT()> work) { state_->round_end = std::move(work); }

HRESULT LocalServer::listen() {
  if (state_->factory == nullptr) return E_INVALIDARG;
  sockaddr_un address{};
  if (!sockaddr_for(state_->path, address)) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  std::error_code ec;
  std::filesystem::create_directories(state_->path.parent_path(), ec);
  if (ec) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  ::chmod(state_->path.parent_path().c_str(), 0755);

  // Two servers starting at once must not both take the socket: whoever holds
  // the class's lock owns it. The lock goes with its holder, even a killed one.
  std::filesystem::path lock_path = state_->path;
  // The lock file sits beside the socket: the socket path with its extension replaced by .lock.
  lock_path.replace_extension(".lock");
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_fd < 0) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  // LOCK_NB makes a second server fail at once with ERROR_ALREADY_EXISTS instead of waiting for
  // the lock.
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_fd);
    return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
  }
  state_->lock_fd = lock_fd;

  // A socket file may be left by a server that died; one that answers is alive.
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    // A successful connect means a live listener owns the path; otherwise the leftover file is
    // removed so bind can succeed.
    const bool alive = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    if (alive) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
  }
  ::unlink(state_->path.c_str());

  // Non-blocking so that accept_all can drain the backlog until accept4 fails.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return E_FAIL;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  }
  // Recorded right after bind so the destructor removes the socket file even if listen fails
  // below.
  state_->bound = true;
  // Every local user may connect; the objects judge their callers themselves.
  ::chmod(state_->path.c_str(), 0666);
  if (::listen(fd, 128) != 0) {
    ::close(fd);
    return E_FAIL;
  }
  state_->listen_fd = fd;
  return S_OK;
}

// Loops until stop_fd is readable, hung up or in error, or poll fails with anything but EINTR;
// returns at once if listen() has not succeeded.
void LocalServer::run(int stop_fd) {
  State& s = *state_;
  if (s.listen_fd < 0) return;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({stop_fd, POLLIN, 0});
    fds.push_back({s.listen_fd, POLLIN, 0});
    // Poll blocks without limit unless some connection holds an incomplete frame; then it waits
    // only until the earliest such frame's deadline.
    int timeout = -1;
    const auto now = Clock::now();
    for (const auto& c : s.connections) {
      // While a reply waits to be sent, read nothing more from that client.
      const bool pending = c->out_pos < c->out.size();
      fds.push_back({c->fd, static_cast<short>(pending ? POLLOUT : POLLIN), 0});
      if (c->frame_started) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              *c->frame_started + s.limits.frame_timeout - now)
                              .count();
        // Rounded up by a millisecond so poll does not wake just before the deadline: 2.6 ms left
        // truncates to 2, which becomes 3.
        const int ms = left < 0 ? 0 : static_cast<int>(left) + 1;
        if (timeout < 0 || ms < timeout) timeout = ms;
      }
    }
    // fds[0] is stop_fd, fds[1] is the listener, and fds[i + 2] is connection i.
    const int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno != EINTR) return;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return;

    // Only connections that were polled have entries in fds; those accepted later in this round
    // are skipped until the next one.
    const std::size_t polled = s.connections.size();
    for (std::size_t i = 0; n > 0 && i < polled; ++i) {
      Connection& c = *s.connections[i];
      const short revents = fds[i + 2].revents;
      if (revents == 0) continue;
      if (revents & POLLOUT) s.write_to(c);
      if (!c.dead && (revents & POLLIN)) s.read_from(c);
      // A hangup with POLLIN still set is left to read_from, which reads the remaining bytes and
      // then sees the end of stream.
      if (!c.dead && (revents & (POLLERR | POLLHUP | POLLNVAL)) && !(revents & POLLIN)) c.dead = true;
    }
    // Must come before the writes below: deferred replies are patched in place in out, and
    // write_to clears out once it is fully sent.
    s.finish_round();
    // Answer at once when possible; the poll loop finishes what does not fit.
    for (std::size_t i = 0; i < polled; ++i) {
      Connection& c = *s.connections[i];
      if (!c.dead && c.out_pos < c.out.size()) s.write_to(c);
    }
    if (n > 0 && (fds[1].revents & POLLIN)) s.accept_all();

    const auto after = Clock::now();
    for (auto& c : s.connections) {
      // Connections whose incomplete frame has outlived the timeout are dropped without a reply.
      if (c->frame_started && after - *c->frame_started >= s.limits.frame_timeout) c->dead = true;
    }
    std::erase_if(s.connections, [](const std::unique_ptr<Connection>& c) { return c->dead; });
  }
}

// Accepts until accept4 fails, as it does once the backlog is empty. Sockets beyond max_clients
// are closed at once, and so are sockets whose peer credentials cannot be read.
void LocalServer::State::accept_all() {
  for (;;) {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (connections.size() >= limits.max_clients) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) continue;  // closed by ~Connection
    c->caller = {cred.pid, cred.uid, cred.gid};
    connections.push_back(std::move(c));
  }
}

void LocalServer::State::read_from(Connection& c) {
  // The buffer never holds more than one largest frame.
  const std::size_t room = wire::kHeaderSize + wire::kMaxBody - c.in.size();
  const std::size_t old = c.in.size();
  // The buffer is grown to the largest allowed read first, then shrunk to what recv actually
  // returned.
  c.in.resize(old + room);
  const ssize_t n = ::recv(c.fd, c.in.data() + old, room, 0);
  if (n <= 0) {
    c.in.resize(old);
    // n == 0 is end of stream; EAGAIN and EINTR leave the connection to be tried again on the next
    // poll.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) c.dead = true;
    return;
  }
  c.in.resize(old + static_cast<std::size_t>(n));
  std::size_t offset = 0;
  // Handles every complete frame in the buffer, each of which may append a reply; offset counts
  // the bytes consumed. Once closing is set, no further frames are handled.
  while (!c.closing) {
    const wire::DecodeResult r = wire::decode_frame(std::span<const std::byte>(c.in).subspan(offset));
    if (r.status == wire::DecodeStatus::NeedMore) break;
    if (r.status != wire::DecodeStatus::Complete) {
      // The stream cannot be resynchronised: answer once, then hang up.
      reply(c, RPC_E_INVALID_DATA);
      c.closing = true;
      break;
    }
    offset += r.consumed;
    handle(c, r.frame);
  }
  // Consumed frames are removed in one step, so a trailing partial frame moves to the front.
  c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(offset));
  if (c.closing) c.in.clear();
  // The frame timer runs only while a partial frame waits and keeps its first start time across
  // reads, so a client sending a frame a byte at a time still has to meet one deadline.
  if (c.in.empty()) {
    c.frame_started.reset();
  } else if (!c.frame_started) {
    c.frame_started = Clock::now();
  }
}

// Runs the round-end work once per poll round in which at least one reply was deferred. If it
// returns E_FAIL, each deferred reply's HRESULT bytes are overwritten little-endian, as
// Reader::i32 reads them, so every deferred reply reports E_FAIL; on success the replies keep
// their own codes.
void LocalServer::State::finish_round() {
  if (deferred.empty()) return;
  const HRESULT hr = round_end ? round_end() : S_OK;
  if (FAILED(hr)) {
    for (const auto& [c, offset] : deferred) {
      const auto bits = static_cast<std::uint32_t>(hr);
      for (int i = 0; i < 4; ++i) c->out[offset + i] = static_cast<std::byte>((bits >> (8 * i)) & 0xFF);
    }
  }
  deferred.clear();
}

// Sends until the output is drained or the socket would block; MSG_NOSIGNAL turns a closed peer
// into an error instead of SIGPIPE. A drained buffer is emptied and reset, and a closing
// connection is only then marked dead, so its last reply goes out before hanging up.
void LocalServer::State::write_to(Connection& c) {
  while (c.out_pos < c.out.size()) {
    const ssize_t n = ::send(c.fd, c.out.data() + c.out_pos, c.out.size() - c.out_pos, MSG_NOSIGNAL);
    if (n > 0) {
      c.out_pos += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.dead = true;
    return;
  }
  c.out.clear();
  c.out_pos = 0;
  if (c.closing) c.dead = true;
}

// Unknown frame types, such as a Reply sent by a client, are answered with RPC_E_INVALID_DATA and
// close the connection.
void LocalServer::State::handle(Connection& c, const wire::Frame& frame) {
  wire::Reader in(frame.body);
  switch (frame.type) {
    case wire::FrameType::Activate:
      activate(c, in);
      return;
    case wire::FrameType::Call:
      call(c, in);
      return;
    default:
      reply(c, RPC_E_INVALID_DATA);
      c.closing = true;
      return;
  }
}

// The body must be exactly two GUIDs. Each connection activates at most one object, only of this
// server's class, and only for an interface that has a registered stub; the factory runs with the
// caller's credentials visible.
void LocalServer::State::activate(Connection& c, wire::Reader& in) {
  CLSID requested{};
  IID iid{};
  if (!in.guid(requested) || !in.guid(iid) || !in.at_end()) return reply(c, RPC_E_INVALID_DATA);
  if (c.object != nullptr) return reply(c, E_UNEXPECTED);
  if (!IsEqualGUID(requested, clsid)) return reply(c, REGDB_E_CLASSNOTREG);
  const StubDispatch stub = find_stub(iid);
  if (stub == nullptr) return reply(c, E_NOINTERFACE);
  void* object = nullptr;
  HRESULT hr;
  {
    CallerScope scope(c.caller);
    hr = factory->CreateInstance(nullptr, iid, &object);
  }
  // A success that yields no object becomes E_UNEXPECTED, so later calls never dispatch on a null
  // object.
  if (SUCCEEDED(hr) && object == nullptr) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) {
    c.object = static_cast<IUnknown*>(object);
    c.iid = iid;
    c.stub = stub;
  }
  reply(c, hr);
}

// The body starts with the interface ID and method number; the rest of the reader is left for the
// stub to decode the arguments.
void LocalServer::State::call(Connection& c, wire::Reader& in) {
  IID iid{};
  std::uint32_t method = 0;
  if (!in.guid(iid) || !in.u32(method)) return reply(c, RPC_E_INVALID_DATA);
  if (c.object == nullptr) return reply(c, CO_E_OBJNOTCONNECTED);
  if (!IsEqualGUID(iid, c.iid)) return reply(c, E_NOINTERFACE);
  wire::Writer outs;
  HRESULT hr;
  // Deferral is allowed only while this stub runs, and only when round-end work exists.
  t_can_defer = static_cast<bool>(round_end);
  t_deferred = false;
  {
    CallerScope scope(c.caller);
    hr = c.stub(c.object, method, in, outs);
  }
  t_can_defer = false;
  // A stub reporting malformed arguments gets a bare reply, which is never deferred.
  if (hr == RPC_E_INVALID_DATA) return reply(c, hr);
  // The position where reply will put the HRESULT: the frame is appended at the current end of
  // out, and the HRESULT is the first body field after the header.
  const std::size_t hr_offset = c.out.size() + wire::kHeaderSize;
  reply(c, hr, outs.data());
  // Only successful replies wait for the round's end; failures are sent as they are.
  if (t_deferred && SUCCEEDED(hr)) deferred.emplace_back(&c, hr_offset);
}

}  // namespace plat::com
