// Loading the protection settings from a cold process state, against the
// floor: opening the same database with SQLite directly and reading the three
// values with one prepared point query. Prints the ratio at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <winreg.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/temp_machine_root.h"
#include "protection_settings.h"

namespace {

const std::u16string kSettingsKey = u"Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect";

// The folded (upper-case, big-endian UTF-16) form the store keys values by.
std::string folded(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    // Only ASCII a to z are upper-cased; every other unit passes unchanged. For example, u"Ab"
    // becomes the bytes 0x00 'A' 0x00 'B'.
    const char16_t u = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

struct Machine {
  plat::testing::TempMachineRoot root;
  std::string file;
  sqlite3_int64 key_id = 0;

  // Built once per process through machine(), shared by both benchmarks, and outside their timed
  // loops.
  Machine() {
    using plat::registry::Operation;
    const std::vector ops = {Operation::set_dword(kSettingsKey, u"Enable", 0),
                             Operation::set_dword(kSettingsKey, u"Balloon", 1),
                             Operation::set_dword(kSettingsKey, u"Sense", 2)};
    if (plat::registry::write_batch(ops) != ERROR_SUCCESS) throw std::runtime_error("seeding failed");
    // Makes the library drop its open database connections, so the timed loads below start cold.
    plat::registry::close_cached_connections();
    file = plat::registry::database_path().string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM keys WHERE folded_path=?1", -1, &s, nullptr);
    const std::string path = folded(kSettingsKey);
    sqlite3_bind_blob(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
    // Looks up the key's row id by its folded path, the same way the store matches keys. A missing
    // row leaves key_id at 0, and the constructor throws.
    if (sqlite3_step(s) == SQLITE_ROW) key_id = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (key_id == 0) throw std::runtime_error("settings key not found");
  }
};

Machine& machine() {
  static Machine m;
  return m;
}

void BM_ProtectionSettingsLoad(benchmark::State& state) {
  // The first call seeds the store here, before the timed loop.
  machine();
  for (auto _ : state) {
    ProtectionSettings settings;
    // Sense is checked against the seeded 2, so a load that succeeds with the wrong value still
    // counts as a failure.
    if (!settings.Load() || settings.Sense != 2) state.SkipWithError("Load failed");
    benchmark::DoNotOptimize(settings.Enable);
    // Closes the cached connections after every load, so each iteration starts without an open
    // database.
    plat::registry::close_cached_connections();
  }
}
BENCHMARK(BM_ProtectionSettingsLoad);

void BM_SqliteFloor(benchmark::State& state) {
  Machine& m = machine();
  const std::string names[] = {folded(u"Enable"), folded(u"Balloon"), folded(u"Sense")};
  for (auto _ : state) {
    sqlite3* db = nullptr;
    // The file is opened and closed on every iteration to match the cold load it is compared
    // against.
    sqlite3_open_v2(m.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM vals WHERE key=?1 AND folded_name=?2", -1, &s, nullptr);
    DWORD values[3] = {};
    for (int i = 0; i < 3; ++i) {
      sqlite3_bind_int64(s, 1, m.key_id);
      sqlite3_bind_blob(s, 2, names[i].data(), static_cast<int>(names[i].size()), SQLITE_STATIC);
      // Only 4-byte blobs are copied; anything else leaves the value at 0. One prepared statement
      // serves all three names, with a reset between them.
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_bytes(s, 0) == 4)
        std::memcpy(&values[i], sqlite3_column_blob(s, 0), 4);
      sqlite3_reset(s);
    }
    if (values[2] != 2) state.SkipWithError("floor read failed");
    benchmark::DoNotOptimize(values);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_SqliteFloor);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One figure per benchmark: the median when repetitions are asked for.
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        // Keyed by function name. A median run overwrites the per-iteration figure stored under
        // the same name.
        times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  struct Times {
    double real = 0, cpu = 0;
  };
  Times time(const std::string& name) const {
    const auto found = times_.find(name);
    // A missing name yields zeros, which makes main's positive-time check skip printing.
    return found == times_.end() ? Times{} : found->second;
  }

 private:
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto load = reporter.time("BM_ProtectionSettingsLoad");
  const auto floor = reporter.time("BM_SqliteFloor");
  if (load.real > 0 && floor.real > 0 && floor.cpu > 0) {
    std::printf("Load / floor ratio: %.2f real time, %.2f CPU time (limit 2.00)\n", load.real / floor.real,
                load.cpu / floor.cpu);
  }
  benchmark::Shutdown();
  return 0;
}
