// Clients that connect and send nothing, announce a 4 GB frame, or stall in the
// middle of large frames: the service's memory stays bounded and a normal
// client is served meanwhile.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "daemon_process.h"
#include "plat/com/local_server.h"
#include "plat/com/wire.h"
#include "plat/machine_root.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "service_client.h"
#include "winerror.h"

namespace {

using namespace plat::com;

long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

int connect_to_service() {
  const std::string path = (plat::machine_root() / "com" / "{301AB3CF-48BA-4234-9D63-3378BE356C6C}.sock").string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof(address.sun_path) - 1));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::byte> header(wire::FrameType type, std::uint32_t length) {
  std::vector<std::byte> bytes(wire::kHeaderSize);
  auto put = [&](std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::byte>(v >> (8 * i));
  };
  put(0, wire::kMagic, 4);
  put(4, wire::kVersion, 2);
  put(6, static_cast<std::uint16_t>(type), 2);
  put(8, length, 4);
  return bytes;
}

bool send_all(int fd, std::span<const std::byte> bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Everything the service sends until it closes (bounded by the test's timeout).
std::vector<std::byte> read_to_end(int fd) {
  std::vector<std::byte> all;
  std::byte buffer[256];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 30000) == 1) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    all.insert(all.end(), buffer, buffer + n);
  }
  return all;
}

TEST(HostileClients, MemoryStaysBoundedAndOthersAreServed) {
  plat::testing::TempMachineRoot machine;
  reliability::enable_feature();
  event_service::testing::DaemonProcess daemon(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(daemon.start());
  // One apply first, so the resident size includes what serving takes.
  ASSERT_EQ(plat::testing::run_in_child([] { return reliability::ServiceClient().apply(1) == S_OK ? 0 : 1; }).exit_code, 0);
  const long before = resident_kb(daemon.pid());
  ASSERT_GT(before, 0);

  const int idle = connect_to_service();
  ASSERT_GE(idle, 0);

  const int huge = connect_to_service();
  ASSERT_GE(huge, 0);
  ASSERT_TRUE(send_all(huge, header(wire::FrameType::Call, 0xFFFFFFFFu)));
  const auto answer = read_to_end(huge);
  ::close(huge);
  // One reply frame carrying RPC_E_INVALID_DATA, then the hang-up.
  const auto reply = wire::decode_frame(answer);
  ASSERT_EQ(reply.status, wire::DecodeStatus::Complete);
  EXPECT_EQ(reply.consumed, answer.size());
  wire::Reader r(reply.frame.body);
  std::int32_t hr = 0;
  ASSERT_TRUE(r.i32(hr));
  EXPECT_EQ(hr, RPC_E_INVALID_DATA);

  // Clients that each begin the largest frame allowed and stop short of its end.
  std::vector<int> stalled;
  const std::vector<std::byte> body(wire::kMaxBody - 16, std::byte{0x5A});
  for (int i = 0; i < 32; ++i) {
    const int fd = connect_to_service();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_all(fd, header(wire::FrameType::Call, wire::kMaxBody)));
    ASSERT_TRUE(send_all(fd, body));
    stalled.push_back(fd);
  }

  // A normal client is served while they all hold their connections.
  const auto normal = plat::testing::run_in_child([] { return reliability::ServiceClient().apply(2) == S_OK ? 0 : 1; });
  EXPECT_TRUE(normal.exited);
  EXPECT_EQ(normal.exit_code, 0);
  reliability::Settings stored;
  ASSERT_TRUE(reliability::read_settings(stored));
  EXPECT_EQ(stored.enable, 2u);

  const long after = resident_kb(daemon.pid());
  // At most one frame per connection is ever buffered: 33 connections of 64 KB
  // are about 2 MB; 8 MB leaves room for the allocator, nothing for a 4 GB frame.
  EXPECT_LT(after - before, 8 * 1024) << "VmRSS " << before << " kB before, " << after << " kB after";
  RecordProperty("rss_before_kb", std::to_string(before));
  RecordProperty("rss_after_kb", std::to_string(after));
  ::close(idle);
  for (int fd : stalled) ::close(fd);
  EXPECT_EQ(::kill(daemon.pid(), 0), 0);
}

}  // namespace
