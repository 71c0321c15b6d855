// The event service killed with SIGKILL while sixteen client processes apply:
// nothing acknowledged is lost, nothing unsent appears, the database stays
// whole, the clients fail at once rather than wait, and a restarted service
// serves again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "daemon_process.h"
#include "plat/registry/batch.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "service_client.h"
#include "store_check.h"
#include "winerror.h"

namespace {

constexpr int kClients = 16;
constexpr int kStride = 1000;           // apply i of client c carries c * kStride + i
constexpr int kAcksBeforeKill = 400;

// Reports every acknowledged apply ("A c i") and the first failure ("F c i hr")
// through the pipe; lines are shorter than PIPE_BUF, so they never interleave.
int RunClient(int client, int report) {
  reliability::ServiceClient service;
  auto say = [&](const std::string& line) { return ::write(report, line.data(), line.size()) ==
                                                   static_cast<ssize_t>(line.size()); };
  // A client that comes up after the kill fails to connect: its apply 0 never left.
  if (FAILED(service.connected())) {
    say("F " + std::to_string(client) + " 0 " + std::to_string(service.connected()) + "\n");
    return 0;
  }
  for (int i = 0; i < kStride; ++i) {
    const HRESULT hr = service.apply(client * kStride + i);
    if (hr != S_OK) {
      say("F " + std::to_string(client) + " " + std::to_string(i) + " " + std::to_string(hr) + "\n");
      return 0;
    }
    if (!say("A " + std::to_string(client) + " " + std::to_string(i) + "\n")) return 2;
  }
  return 3;  // the service outlived every apply: the kill came too late
}

struct ClientRecord {
  int last_acked = -1;
  int failed_at = -1;
  HRESULT failure = S_OK;
};

TEST(ServiceKill, AcknowledgedAppliesSurviveAndClientsFailPromptly) {
  plat::testing::TempMachineRoot machine;
  reliability::enable_feature();
  event_service::testing::DaemonProcess daemon(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(daemon.start());

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::vector<pid_t> children;
  for (int client = 0; client < kClients; ++client) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::_exit(RunClient(client, fds[1]));
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  ::close(fds[1]);

  std::vector<ClientRecord> records(kClients);
  int acks = 0;
  bool killed = false;
  FILE* in = ::fdopen(fds[0], "r");
  char kind = 0;
  int client = 0, index = 0;
  while (std::fscanf(in, " %c %d %d", &kind, &client, &index) == 3) {
    ASSERT_TRUE(client >= 0 && client < kClients);
    if (kind == 'A') {
      EXPECT_EQ(index, records[client].last_acked + 1) << "client " << client;
      records[client].last_acked = index;
      if (++acks == kAcksBeforeKill) {
        EXPECT_EQ(daemon.stop(SIGKILL), -SIGKILL);
        killed = true;
      }
    } else {
      long hr = 0;
      ASSERT_EQ(std::fscanf(in, " %ld", &hr), 1);
      records[client].failed_at = index;
      records[client].failure = static_cast<HRESULT>(hr);
    }
  }
  std::fclose(in);
  for (int c = 0; c < kClients; ++c) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[c], &status, 0), children[c]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client " << c << " status " << status;
  }
  ASSERT_TRUE(killed);

  int acknowledged = 0;
  for (const auto& r : records) acknowledged += r.last_acked + 1;
  std::printf("killed after %d acknowledged applies; %d acknowledged in all\n", kAcksBeforeKill, acknowledged);
  for (int c = 0; c < kClients; ++c) {
    SCOPED_TRACE("client " + std::to_string(c));
    const ClientRecord& r = records[c];
    EXPECT_EQ(r.failed_at, r.last_acked + 1);
    EXPECT_TRUE(FAILED(r.failure));
    // A dead server is noticed from the closed connection, not by waiting out
    // the call timeout.
    EXPECT_NE(r.failure, RPC_E_TIMEOUT);
  }

  reliability::Settings stored;
  ASSERT_TRUE(reliability::read_settings(stored));
  EXPECT_EQ(stored.balloon, stored.enable + 1);
  EXPECT_EQ(stored.sense, stored.enable + 2);
  const int owner = static_cast<int>(stored.enable / kStride);
  const int index_stored = static_cast<int>(stored.enable % kStride);
  ASSERT_LT(owner, kClients);
  std::printf("stored: client %d apply %d (its last acknowledged %d, in flight %d, failed with 0x%08X)\n", owner,
              index_stored, records[owner].last_acked, records[owner].failed_at,
              static_cast<unsigned>(records[owner].failure));
  std::fflush(stdout);
  // The stored apply is its client's last acknowledged one or the one in flight
  // at the kill: an earlier one would mean an acknowledged write rolled back.
  EXPECT_GE(index_stored, records[owner].last_acked);
  EXPECT_LE(index_stored, records[owner].failed_at);
  EXPECT_EQ(reliability::integrity_check(plat::registry::database_path()), "ok");

  // The service comes back over its stale socket and serves a new client.
  event_service::testing::DaemonProcess restarted(QUARL_EVENT_SERVICE_BIN);
  ASSERT_TRUE(restarted.start());
  const auto after = plat::testing::run_in_child([] {
    reliability::ServiceClient service;
    return service.apply(99 * kStride) == S_OK ? 0 : 1;
  });
  EXPECT_TRUE(after.exited && after.exit_code == 0);
  ASSERT_TRUE(reliability::read_settings(stored));
  EXPECT_EQ(stored.enable, static_cast<std::uint32_t>(99 * kStride));
}

}  // namespace
