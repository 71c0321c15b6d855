// The store as a file shared by processes: damaged files, read-only stores,
// concurrent writers, forked processes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winreg.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "registry_test_util.h"

using namespace regtest;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test gets its own machine root and begins with the process's cached connections closed.
class Store : public ::testing::Test {
 protected:
  // SetUp runs after root_ is constructed, so no connection to an earlier store can be reused in
  // this test.
  void SetUp() override { plat::registry::close_cached_connections(); }

  // A store holding Software\Seed with a few values, written and closed.
  void seed() {
    // Adds 50 binary values of 300 bytes, named VA0 through VZ0 and then VA1 through VX1 (letter i
    // % 26, digit i / 26), plus Answer = 42, in one batch.
    std::vector<plat::registry::Operation> ops;
    for (int i = 0; i < 50; ++i) {
      ops.push_back(plat::registry::Operation::set_value(u"Software\\Seed", u"V" + std::u16string(1, u'A' + i % 26) +
                                                                                 std::u16string(1, u'0' + i / 26),
                                                         REG_BINARY, std::vector<BYTE>(300, static_cast<BYTE>(i))));
    }
    ops.push_back(plat::registry::Operation::set_dword(u"Software\\Seed", u"Answer", 42));
    ASSERT_EQ(plat::registry::write_batch(ops), ERROR_SUCCESS);
    // Closing afterwards means later steps start from the file alone, not from a connection that
    // was open during the write.
    plat::registry::close_cached_connections();
  }

  // Runs `body` as an unprivileged user when the test runs as root, so that
  // file permissions apply; otherwise in a child as the current user.
  static plat::testing::ChildResult as_unprivileged(const std::function<int()>& body) {
    // The child closes the connections it inherited, so it opens the store afresh with its own
    // credentials.
    return plat::testing::run_in_child([&] {
      plat::registry::close_cached_connections();
      // Group is dropped before user, because once the user is unprivileged setgid would fail. A
      // failed drop exits with 90, which the caller's exit-code checks then report.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
      return body();
    });
  }

  plat::testing::TempMachineRoot root_;
};

TEST_F(Store, DamagedDatabaseGivesErrorsAndIsLeftAlone) {
  seed();
  const fs::path file = plat::registry::database_path();
  const std::string good = read_file(file);
  // Needs a file well beyond the first page so that halving it and flipping bytes from offset 100
  // onward damage stored content.
  ASSERT_GT(good.size(), 8192u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  // Inverts every byte from offset 100 to the end and leaves the first 100 as they were.
  for (std::size_t i = 100; i < flipped.size(); ++i) flipped[i] = static_cast<char>(~flipped[i]);
  const std::vector<Case> cases = {
      {"zeroed", std::string(good.size(), '\0')},
      {"truncated", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, 100)},
      {"short header", good.substr(0, 40)},
      {"text", "this is not a registry\n"},
      {"pages flipped", flipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file, c.bytes);
    // Dropping the cached connection after each rewrite makes the next call read the planted
    // bytes.
    plat::registry::close_cached_connections();
    Key key;
    const LONG open = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seed", 0, KEY_READ, key.out());
    if (open == ERROR_SUCCESS) {
      // The page holding the key was intact: reading the values must still fail cleanly.
      EXPECT_NE(get(key.get(), u"VA1").result, ERROR_SUCCESS);
    } else {
      // Damage may be reported as either of two codes; the actual code is printed on failure.
      EXPECT_TRUE(open == ERROR_BADDB || open == ERROR_REGISTRY_CORRUPT) << open;
    }
    Key created;
    // Both write paths, a key create and a batch, must also fail on a damaged store.
    const LONG create_result = create(u"Software\\Other", created);
    EXPECT_TRUE(create_result == ERROR_BADDB || create_result == ERROR_REGISTRY_CORRUPT) << create_result;
    const LONG batch = plat::registry::write_batch(
        std::vector{plat::registry::Operation::set_dword(u"Software\\Seed", u"Answer", 1)});
    EXPECT_TRUE(batch == ERROR_BADDB || batch == ERROR_REGISTRY_CORRUPT) << batch;
    // No call may repair, rewrite or truncate the damaged file: its bytes must be exactly the ones
    // planted.
    EXPECT_EQ(read_file(file), c.bytes);
  }
}

TEST_F(Store, ForeignSqliteDatabaseIsNotTakenOver) {
  const fs::path file = plat::registry::database_path();
  // Other tables, and the same tables in a file this registry did not create.
  for (const char* sql : {"CREATE TABLE notes(x); INSERT INTO notes VALUES(1);",
                          "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent, name, folded_name, "
                          "folded_path UNIQUE); CREATE TABLE vals(key, folded_name, name, type, data);"}) {
    SCOPED_TRACE(sql);
    fs::remove(file);
    plat::registry::close_cached_connections();
    sqlite3* db = nullptr;
    // The file is built with the sqlite3 library directly, and its bytes are captured before any
    // registry call.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = read_file(file);
    Key key;
    // Both create and open refuse such a file with ERROR_BADDB, and neither changes it.
    EXPECT_EQ(create(u"Software\\X", key), ERROR_BADDB);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, key.out()), ERROR_BADDB);
    EXPECT_EQ(read_file(file), before);
  }
}

TEST_F(Store, EmptyFileIsAnEmptyRegistry) {
  // A zero-length file counts as a store with no keys: the open finds nothing, and the first
  // create and value write succeed.
  write_file(plat::registry::database_path(), "");
  Key key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, key.out()), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(create(u"Software", key), ERROR_SUCCESS);
  EXPECT_EQ(set(key.get(), u"V", REG_DWORD, dword_bytes(3)), ERROR_SUCCESS);
}

TEST_F(Store, ReadOnlyStoreRefusesWritesAndStillReads) {
  seed();
  const fs::path file = plat::registry::database_path();
  // The directory is made readable and searchable by everyone, so the child can reach the file.
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  // A runner that is not root cannot switch users, so it removes the write bits from the file and
  // directory itself.
  if (::geteuid() != 0) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(root_.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const std::string before = read_file(file);
  // The child returns the number of calls that did not give the expected result, so exit code 0
  // means every check passed.
  const auto result = as_unprivileged([] {
    int failures = 0;
    Key writer;
    // Every request for write rights is ERROR_ACCESS_DENIED, as are a key create, a key delete and
    // a batch.
    failures += RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seed", 0, KEY_WRITE, writer.out()) != ERROR_ACCESS_DENIED;
    failures += RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seed", 0, KEY_SET_VALUE, writer.out()) != ERROR_ACCESS_DENIED;
    failures += create(u"Software\\New", writer) != ERROR_ACCESS_DENIED;
    failures += RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Seed") != ERROR_ACCESS_DENIED;
    failures += plat::registry::write_batch(std::vector{plat::registry::Operation::create_key(u"Software\\B")}) !=
                ERROR_ACCESS_DENIED;
    Key reader;
    failures += RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seed", 0, KEY_READ, reader.out()) != ERROR_SUCCESS;
    failures += get(reader.get(), u"Answer").data != dword_bytes(42);
    Key existing;  // creating a key that exists, for reading only, opens it
    failures += create(u"Software\\Seed", existing, KEY_READ) != ERROR_SUCCESS;
    return failures;
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  // The refused writes left the file unchanged, byte for byte.
  EXPECT_EQ(read_file(file), before);
}

TEST_F(Store, UnreadableStoreIsAccessDenied) {
  seed();
  const fs::path file = plat::registry::database_path();
  // The directory stays searchable and readable by others, so any denial must come from the file's
  // own permissions.
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  // Root reads it as another user; anybody else takes the right from themselves.
  fs::permissions(file, ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
  const auto result = as_unprivileged([] {
    Key key;
    // The child's exit code is the open's result, so the parent compares it with
    // ERROR_ACCESS_DENIED directly.
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seed", 0, KEY_READ, key.out());
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, ERROR_ACCESS_DENIED);
}

TEST_F(Store, ConcurrentWritersLoseNothing) {
  Key key;
  ASSERT_EQ(create(u"Software\\Shared", key), ERROR_SUCCESS);
  constexpr int kPerWriter = 60;
  // Each writer sets values named tag plus two digits (a00 to a59) and, in separate batches,
  // creates subkeys of the same names; exit codes 1 to 3 tell which step failed.
  auto writer = [](char16_t tag) {
    return [tag] {
      Key k;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_WRITE, k.out()) != ERROR_SUCCESS) return 1;
      for (int i = 0; i < kPerWriter; ++i) {
        const std::u16string name = {tag, static_cast<char16_t>(u'0' + i / 10), static_cast<char16_t>(u'0' + i % 10)};
        if (set(k.get(), name.c_str(), REG_DWORD, dword_bytes(i)) != ERROR_SUCCESS) return 2;
        const auto op = plat::registry::Operation::set_dword(u"Software\\Shared\\" + name, u"N", i);
        // std::span(&op, 1) passes the single operation without building a container.
        if (plat::registry::write_batch(std::span(&op, 1)) != ERROR_SUCCESS) return 3;
      }
      return 0;
    };
  };
  // Both writers run at the same time, each in its own process.
  std::vector<pid_t> children;
  for (char16_t tag : {u'a', u'b'}) {
    const pid_t pid = ::fork();
    // The child exits with the writer's result and never returns into the test body.
    if (pid == 0) std::exit(writer(tag)());
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  DWORD values = 0, subkeys = 0;
  WCHAR name[16];
  // Counts entries by enumerating until a call fails; chars is reset each time because every call
  // overwrites it.
  for (DWORD chars = 16; RegEnumValueW(key.get(), values, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                         ERROR_SUCCESS;
       chars = 16)
    ++values;
  for (DWORD chars = 16; RegEnumKeyExW(key.get(), subkeys, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                         ERROR_SUCCESS;
       chars = 16)
    ++subkeys;
  // Two writers times 60 gives 120 values and 120 subkeys, so any lost write shows as a lower
  // count.
  EXPECT_EQ(values, 2u * kPerWriter);
  EXPECT_EQ(subkeys, 2u * kPerWriter);
}

TEST_F(Store, ThreadsShareTheProcessConnectionSafely) {
  Key key;
  ASSERT_EQ(create(u"Software\\Threads", key), ERROR_SUCCESS);
  constexpr int kThreads = 4, kEach = 40;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread opens its own handle and follows every write with a read-back. Each thread only
    // updates failures[t], so the counters need no lock.
    threads.emplace_back([t, &failures] {
      Key mine;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Threads", 0, KEY_ALL_ACCESS, mine.out()) != ERROR_SUCCESS) {
        ++failures[t];
        return;
      }
      for (int i = 0; i < kEach; ++i) {
        const std::u16string name = {static_cast<char16_t>(u'a' + t), static_cast<char16_t>(u'0' + i / 10),
                                     static_cast<char16_t>(u'0' + i % 10)};
        failures[t] += set(mine.get(), name.c_str(), REG_DWORD, dword_bytes(i)) != ERROR_SUCCESS;
        failures[t] += get(mine.get(), name.c_str()).data != dword_bytes(i);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  DWORD values = 0;
  WCHAR name[16];
  for (DWORD chars = 16; RegEnumValueW(key.get(), values, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                         ERROR_SUCCESS;
       chars = 16)
    ++values;
  // 4 threads × 40 writes gives 160 values, named a00 through d39.
  EXPECT_EQ(values, static_cast<DWORD>(kThreads * kEach));
}

TEST_F(Store, AcknowledgedWriteSurvivesAKilledWriter) {
  // The child kills itself with SIGKILL right after the batch is acknowledged, so no cleanup or
  // exit code runs, and return 2 is never reached.
  const auto result = plat::testing::run_in_child([] {
    const std::vector ops = {plat::registry::Operation::set_dword(u"Software\\Durable", u"Enable", 0),
                             plat::registry::Operation::set_dword(u"Software\\Durable", u"Sense", 2)};
    if (plat::registry::write_batch(ops) != ERROR_SUCCESS) return 1;
    ::raise(SIGKILL);
    return 2;
  });
  // The parent confirms that the child died by the signal, then reads both values from the file
  // the child left.
  EXPECT_EQ(result.signal, SIGKILL);
  Key key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Durable", 0, KEY_READ, key.out()), ERROR_SUCCESS);
  EXPECT_EQ(get(key.get(), u"Enable").data, dword_bytes(0));
  EXPECT_EQ(get(key.get(), u"Sense").data, dword_bytes(2));
}

TEST_F(Store, ForkedChildAndParentSeeEachOthersWrites) {
  Key key;
  ASSERT_EQ(create(u"Software\\Fork", key), ERROR_SUCCESS);
  ASSERT_EQ(set(key.get(), u"Parent", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  const HKEY inherited = key.get();
  // Only the raw handle value is captured, and in the child it still names the same key of the
  // same store.
  const auto result = plat::testing::run_in_child([inherited] {
    if (get(inherited, u"Parent").data != dword_bytes(1)) return 1;
    return set(inherited, u"Child", REG_DWORD, dword_bytes(2)) == ERROR_SUCCESS ? 0 : 2;
  });
  ASSERT_TRUE(result.exited);
  ASSERT_EQ(result.exit_code, 0);
  // The child's write is visible to the parent through its original handle.
  EXPECT_EQ(get(key.get(), u"Child").data, dword_bytes(2));
}

TEST_F(Store, ReplacedDatabaseFileIsReopened) {
  {
    Key key;
    ASSERT_EQ(create(u"Software\\Replace", key), ERROR_SUCCESS);
    ASSERT_EQ(set(key.get(), u"V", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  }
  // The file is removed while the process may still hold a cached connection to it.
  fs::remove(plat::registry::database_path());
  Key gone;
  // Later calls notice the removal: the key is gone along with the file.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Replace", 0, KEY_READ, gone.out()), ERROR_FILE_NOT_FOUND);
  // A batch then creates a new file, and the open after it finds the new value 2.
  ASSERT_EQ(plat::registry::write_batch(std::vector{plat::registry::Operation::set_dword(u"Software\\Replace", u"V", 2)}),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Replace", 0, KEY_READ, gone.out()), ERROR_SUCCESS);
  EXPECT_EQ(get(gone.get(), u"V").data, dword_bytes(2));
}

}  // namespace
