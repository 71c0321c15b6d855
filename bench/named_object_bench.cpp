// The applet's start-up guard: how long a named mutex create (new and
// existing), the last-error check and the close take on a machine root.
#include <benchmark/benchmark.h>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "plat/testing/temp_machine_root.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

void BM_CreateAndCloseNewMutex(benchmark::State& state) {
  plat::testing::TempMachineRoot machine;
  for (auto _ : state) {
    HANDLE guard = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");
    benchmark::DoNotOptimize(GetLastError() == ERROR_ALREADY_EXISTS);
    ReleaseMutex(guard);
    CloseHandle(guard);
  }
}
BENCHMARK(BM_CreateAndCloseNewMutex);

void BM_CreateExistingMutex(benchmark::State& state) {
  plat::testing::TempMachineRoot machine;
  HANDLE first = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");
  for (auto _ : state) {
    HANDLE again = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");
    benchmark::DoNotOptimize(GetLastError() == ERROR_ALREADY_EXISTS);
    CloseHandle(again);
  }
  CloseHandle(first);
}
BENCHMARK(BM_CreateExistingMutex);

}  // namespace
BENCHMARK_MAIN();
