// One ApplySettings round trip through the event-service daemon, durable
// registry write included, against its floor measured in the same run: a
// Unix-socket echo of a call-sized message plus one durable SQLite transaction
// of three values. Prints the ratio at the end (goal: below 1.5).
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "daemon_process.h"
#include "event_service_client.h"
#include "objbase.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"

namespace {

constexpr char kApply[] = "ApplySettings";
constexpr char kFloor[] = "Floor";

// Holds the per-process test machine root and the daemon for both benchmarks. BM_Floor also puts
// its database under the same root.
struct Machine {
  plat::testing::TempMachineRoot root;
  event_service::testing::DaemonProcess daemon{QUARL_EVENT_SERVICE_BIN};
  bool ready = false;

  Machine() {
    // Sets the feature flag to 1 before the daemon starts. ready is true only if that write
    // succeeded and the daemon then started; start is skipped when the write fails.
    const auto op = plat::registry::Operation::set_dword(u"Software\\Korvane Corporation\\Quarl Event Service\\Features",
                                                         u"KupStorageProtect", 1);
    ready = plat::registry::write_batch({&op, 1}) == ERROR_SUCCESS && daemon.start();
  }
};

Machine& machine() {
  static Machine m;
  return m;
}

void BM_ApplySettings(benchmark::State& state) {
  if (!machine().ready) {
    state.SkipWithError("the event service did not start");
    return;
  }
  // COM is set up per run. The client lives in the inner block so that it is destroyed before
  // CoUninitialize.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    EventServiceClient client;
    if (client.Connect() != S_OK) {
      state.SkipWithError("cannot connect");
    } else {
      LONG i = 0;
      for (auto _ : state) {
        // The arguments change on every call: i = 0 gives (0, 1, 0), i = 1 gives (1, 1, 1), i = 2
        // gives (0, 1, 2).
        if (client.ApplySettings(i & 1, 1, i % 3) != S_OK) {
          state.SkipWithError("apply failed");
          break;
        }
        ++i;
      }
    }
  }
  CoUninitialize();
}

// Echoes every message back on the other end of a socket pair.
void Echo(int fd) {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // Zero from recv means the peer shut down, which is how BM_Floor stops this thread.
    // MSG_NOSIGNAL turns a broken socket into an error return instead of SIGPIPE.
    if (n <= 0) return;
    if (::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) return;
  }
}

void BM_Floor(benchmark::State& state) {
  const std::string path = (machine().root.path() / "floor.db").string();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // DELETE journalling with synchronous FULL makes each COMMIT wait for the disk, matching the
  // durable registry write it stands in for.
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
               "CREATE TABLE IF NOT EXISTS v(name TEXT PRIMARY KEY, data BLOB)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO v VALUES(?1, ?2)", -1, &put, nullptr);
  int pair[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  std::thread echo(Echo, pair[1]);
  char message[180] = {};  // about the size of an apply call frame
  char reply[sizeof(message)];
  int i = 0;
  for (auto _ : state) {
    ::send(pair[0], message, sizeof(message), MSG_NOSIGNAL);
    std::size_t got = 0;
    // The stream socket may hand back the 180 bytes in pieces, so the reply is read until it is
    // complete or recv fails.
    while (got < sizeof(reply)) {
      const ssize_t n = ::recv(pair[0], reply + got, sizeof(reply) - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const char* name : {"Enable", "Balloon", "Sense"}) {
      // i advances three times per iteration, so each row gets a new value. SQLITE_TRANSIENT is
      // used because value is a local, while name is a literal that outlives the statement.
      const int value = i++;
      sqlite3_bind_text(put, 1, name, -1, SQLITE_STATIC);
      sqlite3_bind_blob(put, 2, &value, sizeof(value), SQLITE_TRANSIENT);
      sqlite3_step(put);
      sqlite3_reset(put);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  ::shutdown(pair[0], SHUT_RDWR);
  echo.join();
  ::close(pair[0]);
  ::close(pair[1]);
  sqlite3_finalize(put);
  sqlite3_close(db);
}

BENCHMARK(BM_ApplySettings)->Name(kApply)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Floor)->Name(kFloor)->UseRealTime()->MinTime(1.0);

// Keeps each benchmark's real time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Runs with an error or no iterations are left out, so a skipped benchmark produces no
      // ratio. main looks the values up under kApply and kFloor.
      if (run.iterations > 0 && !run.error_occurred) seconds_[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto apply = reporter.seconds_.find(kApply);
  const auto floor = reporter.seconds_.find(kFloor);
  // For example, 300 us per apply against a 240 us floor prints 1.25.
  if (apply != reporter.seconds_.end() && floor != reporter.seconds_.end() && floor->second > 0) {
    std::printf("ApplySettings / floor = %.2f (apply %.1f us, floor %.1f us; goal < 1.5)\n",
                apply->second / floor->second, apply->second * 1e6, floor->second * 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
