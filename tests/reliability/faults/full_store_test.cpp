// A store on a full file system: a write fails with an error and the previous
// value stays whole; once there is room again, writes work.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "store_check.h"
#include "winreg.h"

namespace fs = std::filesystem;

namespace {

// Exit code the child uses when it cannot set up its private tmpfs mount; the parent turns it into
// a skip rather than a failure.
constexpr int kNoMount = 77;
constexpr char16_t kKey[] = u"Software\\Full";

// Byte i is seed + 7*i truncated to a byte, so seed 1 gives 1, 8, 15, and so on; different seeds
// give different contents, so a read-back shows exactly which write it holds.
std::vector<BYTE> pattern(std::size_t size, BYTE seed) {
  std::vector<BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(seed + i * 7);
  return bytes;
}

// Creates the key if needed and writes the whole vector as one binary value; returns the create
// error if that fails, otherwise the set result.
LONG set(const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExW(key, u"Data", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return r;
}

std::vector<BYTE> get() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  // 256 KB is more than the largest pattern written here (60000 bytes); on a failed open or query
  // the result is empty, which never equals a non-empty pattern.
  std::vector<BYTE> data(256 * 1024);
  DWORD size = static_cast<DWORD>(data.size());
  const LONG r = RegQueryValueExW(key, u"Data", nullptr, nullptr, data.data(), &size);
  RegCloseKey(key);
  data.resize(r == ERROR_SUCCESS ? size : 0);
  return data;
}

// Writes zeros until the file system refuses; false if it never does.
bool fill(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<char> block(4096, 0);
  bool full = false;
  // Fills in 4 KB blocks first, then one byte at a time, so even the space left over after the
  // last whole block is used; ENOSPC in either pass marks the disk full, and any other error or a
  // zero-length write only ends that pass.
  for (std::size_t chunk : {block.size(), std::size_t{1}}) {
    while (true) {
      const ssize_t n = ::write(fd, block.data(), chunk);
      if (n < 0 && errno == ENOSPC) {
        full = true;
        break;
      }
      if (n <= 0) break;
    }
  }
  ::close(fd);
  return full;
}

TEST(FullStore, AWriteFailsAndThePreviousValueStaysWhole) {
  plat::testing::TempMachineRoot machine;
  const fs::path root = machine.path();
  // Runs in a child so the new mount namespace and the 1 MB tmpfs over the machine root end with
  // it; making "/" private first keeps the mount from propagating outside.
  const auto result = plat::testing::run_in_child([&] {
    // A mount of this process's own, so nothing outlives the test.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
      return kNoMount;
    }
    // Drops connections opened before the mount, so the next registry call opens the database on
    // the new tmpfs.
    plat::registry::close_cached_connections();
    int failures = 0;
    // Each failed check is printed and counted; the count becomes the child's exit code, so zero
    // means every check passed.
    auto expect = [&](bool ok, const char* what) {
      if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
      }
    };
    // 20000 bytes fit before the filler; both 60000-byte writes then need room the filler has
    // taken.
    const auto before = pattern(20000, 1);
    expect(set(before) == ERROR_SUCCESS, "first write");
    expect(fill(root / "filler"), "the file system fills up");
    const LONG full = set(pattern(60000, 2));
    std::fprintf(stderr, "write on a full store: %ld\n", static_cast<long>(full));
    expect(full != ERROR_SUCCESS, "a write on a full store reports an error");
    const auto op = plat::registry::Operation::set_value(kKey, u"Other", REG_BINARY, pattern(60000, 3));
    expect(plat::registry::write_batch({&op, 1}) != ERROR_SUCCESS, "a batch on a full store reports an error");
    // Neither refused write may have damaged or replaced the first value.
    expect(get() == before, "the previous value is whole");
    fs::remove(root / "filler");
    const auto after = pattern(60000, 4);
    expect(set(after) == ERROR_SUCCESS, "a write once there is room");
    expect(get() == after, "that write reads back");
    plat::registry::close_cached_connections();
    expect(reliability::integrity_check(plat::registry::database_path()) == "ok", "the database is whole");
    return failures;
  });
  // Only the setup code becomes a skip; any other non-zero code is a count of failed checks.
  if (result.exited && result.exit_code == kNoMount) {
    GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root or CAP_SYS_ADMIN); full-store test skipped";
  }
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0) << "see the failures above";
}

}  // namespace
