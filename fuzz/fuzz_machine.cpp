#include "fuzz_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

struct Machine {
  std::filesystem::path path;
  Machine() {
    // Memory-backed when the system has it: every registry write is made durable,
    // and syncing a disk on each run would leave little time for fuzzing.
    std::error_code ec;
    const std::filesystem::path base =
        ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(ec);
    std::string pattern = (base / "quarl-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    ::setenv("MACHINE_ROOT", path.c_str(), 1);
  }
  ~Machine() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::filesystem::path& machine() {
  static const Machine m;
  return m.path;
}

}  // namespace fuzz
