/*
 * Tests the binding to the driver-utility library whose path is read from the shared-DLL registry
 * value. The fake libraries log each load, unload, reference change and call to a file. Each test
 * gets its own machine root. SetUp points the fakes' log at a file inside that root, and TearDown
 * tears the binding down, so no test inherits a bound library. The cases cover refused registry
 * values, binding and unbinding by reference count, retrying after a failed bind, process exit,
 * and concurrent use from several threads.
 */
#include <gtest/gtest.h>
#include <winreg.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "driver_utility_library.h"
#include "driver_utility_reference.h"
#include "function_query.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "plat/utf16.h"

namespace {

namespace fs = std::filesystem;

const WCHAR* kSharedDlls = u"Software\\Korvane Corporation\\Shared Info\\Shared Dlls";

// A machine of its own, a log the stand-in library writes to, and the binding
// torn down again after each test.
class DriverUtilityBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = root_.path() / "driver.log";
    // The fake reads this variable each time it writes a line, so it must be set before any
    // library is loaded; the 1 overwrites any earlier value.
    setenv("QUARL_FAKE_DRIVER_LOG", log_.c_str(), 1);
  }

  void TearDown() override {
    // Runs while the log variable is still set, so the fake can record the removeref and unload
    // that a teardown of a live binding causes.
    DriverUtilityLibrary::Teardown();
    unsetenv("QUARL_FAKE_DRIVER_LOG");
  }

  void set_value(DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    // Creates the key if it is absent, so a value can be written into a fresh machine root; a
    // failed ASSERT here only leaves this helper, not the test.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharedDlls, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"KrvUtils.dll", 0, type, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The path's UTF-16 units and a terminating NUL, as the registry holds it.
  static std::vector<BYTE> string_data(const std::string& path) {
    std::u16string wide = plat::to_utf16(path);
    std::vector<BYTE> data;
    // Each unit is stored low byte first and two zero bytes terminate, so "ab" gives 61 00 62 00
    // 00 00, six bytes.
    for (char16_t unit : wide) {
      data.push_back(static_cast<BYTE>(unit & 0xFF));
      data.push_back(static_cast<BYTE>(unit >> 8));
    }
    data.insert(data.end(), {0, 0});
    return data;
  }

  void register_library(const std::string& path, DWORD type = REG_SZ) { set_value(type, string_data(path)); }

  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  long count(const std::string& event) const {
    auto lines = log();
    return std::count(lines.begin(), lines.end(), event);
  }

  // A symbolic link to `target` whose full path is exactly `length` characters.
  std::string link_of_length(std::size_t length, const std::string& target) const {
    std::string path = (root_.path() / "p").string();
    // Adds 101-character directory levels while more than 200 characters remain, keeping each
    // component short; length must exceed the base path by at least four characters, since these
    // subtractions are unsigned.
    while (length - path.size() > 200) {
      path += "/" + std::string(100, 'd');
      fs::create_directories(path);
    }
    // Worked example: a 30-character base grows to 131 after one level; for length 260 the name is
    // 260 - 131 - 1 = 128 characters, 125 'f's plus ".so", and the slash makes 131 + 1 + 128 =
    // 260.
    std::size_t name_length = length - path.size() - 1;
    path += "/" + std::string(name_length - 3, 'f') + ".so";
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(target, path);
    EXPECT_EQ(path.size(), length);
    return path;
  }

  plat::testing::TempMachineRoot root_;
  fs::path log_;
};

TEST_F(DriverUtilityBinding, BindsAndPassesTheQueryBytes) {
  register_library(FAKE_DRIVER_UTILITY_FULL);
  DriverUtilityReference reference;
  DriverUtilityLibrary* library = DriverUtilityLibrary::GetInstance();
  ASSERT_NE(library, nullptr);
  // A second call returns the same binding, and the log below shows only one load and one addref
  // for both calls.
  EXPECT_EQ(DriverUtilityLibrary::GetInstance(), library);

  FunctionQuery query = MakeFunctionQuery(327);
  EXPECT_EQ(library->IsSupportedFunction(&query), 327) << "the library's answer comes back unchanged";
  EXPECT_EQ(library->CallDriver(7, 3), 4);
  // 327 is 0x0147, so the logged query holds 47 01 at bytes 4 and 5; the fake answers with that
  // number, and CallDriver(7, 3) returns 7 - 3 = 4.
  EXPECT_EQ(log(), (std::vector<std::string>{"load", "addref", "query 01 00 00 00 47 01 00 00 00", "call 7 3"}));
}

// Every case ends without a binding and without any call into a library.
TEST_F(DriverUtilityBinding, RefusedRegistryValues) {
  // odd gains one extra zero byte, giving an odd byte count; unterminated loses its closing two
  // zero bytes, so its last unit is the path's final character.
  auto odd = string_data(FAKE_DRIVER_UTILITY_FULL);
  odd.push_back(0);
  auto unterminated = string_data(FAKE_DRIVER_UTILITY_FULL);
  unterminated.resize(unterminated.size() - 2);
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Case cases[] = {
      {"REG_DWORD", REG_DWORD, {1, 0, 0, 0}},
      {"REG_BINARY path", REG_BINARY, string_data(FAKE_DRIVER_UTILITY_FULL)},
      {"odd byte count", REG_SZ, odd},
      {"last unit not NUL", REG_SZ, unterminated},
      {"empty", REG_SZ, {}},
      {"no such file", REG_SZ, string_data((root_.path() / "missing.so").string())},
  };
  // Each case overwrites the same value. The empty log at the end shows that refused types and
  // shapes are rejected before any load, and that a missing file never produced a load line.
  for (const auto& c : cases) {
    set_value(c.type, c.data);
    EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr) << c.what;
  }
  EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(DriverUtilityBinding, NoKeyNoBinding) { EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr); }

TEST_F(DriverUtilityBinding, PathOf259CharactersBindsAnd260DoesNot) {
  // The length counts characters; with the NUL, 260 characters need 522 bytes, above the 520-byte
  // limit, while 259 need exactly 520 and pass.
  register_library(link_of_length(260, FAKE_DRIVER_UTILITY_FULL));
  EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr);
  EXPECT_EQ(count("load"), 0) << "a value over 520 bytes is not read at all";

  register_library(link_of_length(259, FAKE_DRIVER_UTILITY_FULL));
  EXPECT_NE(DriverUtilityLibrary::GetInstance(), nullptr);
  // Only the second registration binds, so exactly one addref is logged.
  EXPECT_EQ(count("addref"), 1);
}

TEST_F(DriverUtilityBinding, ExpandableStringIsLoadedUnexpanded) {
  fs::path literal = root_.path() / "%QUARL_FAKE_DIR%";
  fs::create_directories(literal);
  fs::create_symlink(FAKE_DRIVER_UTILITY_FULL, literal / "KrvUtils.so");
  // The directory is literally named after this variable, which points nowhere real, so binding
  // succeeds only if the path is loaded exactly as written, without expansion.
  setenv("QUARL_FAKE_DIR", "/nonexistent", 1);
  register_library((literal / "KrvUtils.so").string(), REG_EXPAND_SZ);
  EXPECT_NE(DriverUtilityLibrary::GetInstance(), nullptr);
  unsetenv("QUARL_FAKE_DIR");
}

TEST_F(DriverUtilityBinding, MissingExportFreesTheLibraryWithoutAddRef) {
  for (const char* path : {FAKE_DRIVER_UTILITY_WITHOUT_REMOVE_REF, FAKE_DRIVER_UTILITY_WITHOUT_CALL_DRIVER}) {
    // Removing the log keeps each variant's comparison to its own lines; "load" then "unload" with
    // no "addref" shows the exports are checked before the library's reference is taken.
    fs::remove(log_);
    register_library(path);
    EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr) << path;
    EXPECT_EQ(log(), (std::vector<std::string>{"load", "unload"})) << path;
  }
}

TEST_F(DriverUtilityBinding, FailedBindingIsRetriedInFull) {
  register_library(FAKE_DRIVER_UTILITY_WITHOUT_REMOVE_REF);
  EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr);
  EXPECT_EQ(DriverUtilityLibrary::GetInstance(), nullptr);
  // Two failed calls each load and unload again, so a failure is not remembered between calls.
  EXPECT_EQ(count("load"), 2);
  EXPECT_EQ(count("unload"), 2);

  // The value is replaced by a complete library, and the next call reads the registry again and
  // binds to it.
  register_library(FAKE_DRIVER_UTILITY_FULL);
  EXPECT_NE(DriverUtilityLibrary::GetInstance(), nullptr) << "the registry is read again";
}

TEST_F(DriverUtilityBinding, LastReleaseTearsDownOnceAndTheNextGetInstanceBindsAnew) {
  register_library(FAKE_DRIVER_UTILITY_FULL);
  DriverUtilityLibrary::AddReference();
  DriverUtilityLibrary::AddReference();
  ASSERT_NE(DriverUtilityLibrary::GetInstance(), nullptr);
  // Two AddReference calls need two releases: the first leaves the binding alone, and the second
  // calls RemoveRef and unloads the library.
  DriverUtilityLibrary::ReleaseReference();
  EXPECT_EQ(count("removeref"), 0);
  DriverUtilityLibrary::ReleaseReference();
  EXPECT_EQ(log(), (std::vector<std::string>{"load", "addref", "removeref", "unload"}));

  ASSERT_NE(DriverUtilityLibrary::GetInstance(), nullptr);
  EXPECT_EQ(count("load"), 2);
  EXPECT_EQ(count("addref"), 2);
  DriverUtilityLibrary::Teardown();
  // The repeated Teardown finds nothing bound, which is why removeref and unload each stay at 2.
  DriverUtilityLibrary::Teardown();
  EXPECT_EQ(count("removeref"), 2);
  EXPECT_EQ(count("unload"), 2);
}

TEST_F(DriverUtilityBinding, ReleaseWithNothingBoundCallsNothing) {
  register_library(FAKE_DRIVER_UTILITY_FULL);
  { DriverUtilityReference reference; }
  // The scoped reference never reached GetInstance, so dropping it loads nothing and calls
  // nothing.
  EXPECT_EQ(log(), std::vector<std::string>{});
}

TEST_F(DriverUtilityBinding, ProcessExitWhileBoundRemovesTheReferenceOnce) {
  register_library(FAKE_DRIVER_UTILITY_FULL);
  // The child exits still holding its reference; the log shows one removeref and one unload, so
  // exit releases a live binding exactly once.
  auto bound = plat::testing::run_in_child([] {
    DriverUtilityLibrary::AddReference();
    return DriverUtilityLibrary::GetInstance() != nullptr ? 0 : 1;
  });
  ASSERT_TRUE(bound.exited);
  EXPECT_EQ(bound.exit_code, 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"load", "addref", "removeref", "unload"}));

  fs::remove(log_);
  // This child never binds, so its exit has nothing to undo.
  auto unbound = plat::testing::run_in_child([] {
    DriverUtilityLibrary::AddReference();
    return 0;
  });
  ASSERT_TRUE(unbound.exited);
  EXPECT_EQ(log(), std::vector<std::string>{}) << "exit without GetInstance runs nothing";
}

#ifdef KRV_UTILS_LIBRARY
TEST_F(DriverUtilityBinding, PlatformLibraryAnswersForConfiguredFunctionsOnly) {
  // Built only when the platform library's path is configured. It answers nonzero only for
  // function numbers listed under its Functions key. The value added after binding is seen without
  // binding again.
  register_library(KRV_UTILS_LIBRARY);
  DriverUtilityReference reference;
  DriverUtilityLibrary* library = DriverUtilityLibrary::GetInstance();
  ASSERT_NE(library, nullptr);
  FunctionQuery query = MakeFunctionQuery(327);
  EXPECT_EQ(library->IsSupportedFunction(&query), 0) << "nothing configured";

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Korvane Corporation\\Shared Info\\KrvUtils\\Functions", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD present = 1;
  ASSERT_EQ(RegSetValueExW(key, u"327", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&present), sizeof present),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(library->IsSupportedFunction(&query), 0);
  FunctionQuery other = MakeFunctionQuery(328);
  EXPECT_EQ(library->IsSupportedFunction(&other), 0);
}
#endif

// References come and go on several threads, so the binding is torn down and
// built again many times; every pointer a holder gets must be a complete
// binding, and every AddRef must be matched by one RemoveRef.
TEST_F(DriverUtilityBinding, ThreadsNeverSeeAHalfBuiltBinding) {
  register_library(FAKE_DRIVER_UTILITY_FULL);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 100; ++i) {
        DriverUtilityReference reference;
        // Odd-numbered threads call GetInstance twice per reference and even ones once. Each
        // thread uses its own function number, 100 + t, which the fake echoes back, and
        // CallDriver(t, 1) must give t - 1.
        for (int k = 0; k <= t % 2; ++k) {
          DriverUtilityLibrary* library = DriverUtilityLibrary::GetInstance();
          FunctionQuery query = MakeFunctionQuery(static_cast<WORD>(100 + t));
          if (library == nullptr || library->IsSupportedFunction(&query) != 100 + t ||
              library->CallDriver(t, 1) != t - 1) {
            ++failures;
          }
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Drops any binding still held, so that loads and unloads, and addrefs and removerefs, can be
  // compared as complete pairs.
  DriverUtilityLibrary::Teardown();
  EXPECT_GE(count("addref"), 1);
  EXPECT_EQ(count("addref"), count("removeref"));
  EXPECT_EQ(count("load"), count("unload"));
}

}  // namespace
