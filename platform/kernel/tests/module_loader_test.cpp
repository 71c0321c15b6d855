/*
 * Tests LoadLibraryW, GetProcAddress, FreeLibrary, GetModuleHandleW and GetModuleFileNameW against
 * a small module whose path comes from KERNEL_TEST_MODULE. Each load of a module needs its own
 * free. Once freed, a handle no longer resolves exports. Failures set specific last errors, and
 * file names follow the truncation rules for a fixed-size buffer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "plat/utf16.h"
#include "winerror.h"

namespace {

std::u16string wide(const std::string& text) { return plat::to_utf16(text); }

// The running program's path from /proc/self/exe, used as the reference for GetModuleFileNameW
// results.
std::u16string executable() { return wide(std::filesystem::read_symlink("/proc/self/exe").string()); }

template <typename Fn>
Fn export_of(HMODULE module, const char* name) {
  // Through void(*)(), the one function type a cast to any other is meant from.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(ModuleLoader, LoadsResolvesAndFrees) {
  HMODULE module = LoadLibraryW(wide(KERNEL_TEST_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  auto answer = export_of<int (*)()>(module, "module_answer");
  auto twice = export_of<int (*)(int)>(module, "module_twice");
  ASSERT_NE(answer, nullptr);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(twice(21), 42);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "module_missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr) << "ordinals name nothing";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  EXPECT_TRUE(FreeLibrary(module));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "module_answer"), nullptr) << "a freed handle is not passed to the loader";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A second free of an already freed handle returns FALSE.
  EXPECT_FALSE(FreeLibrary(module));
}

TEST(ModuleLoader, EveryLoadNeedsItsFree) {
  HMODULE first = LoadLibraryW(wide(KERNEL_TEST_MODULE).c_str());
  HMODULE second = LoadLibraryW(wide(KERNEL_TEST_MODULE).c_str());
  ASSERT_NE(first, nullptr);
  // Loading the same path twice gives the same handle. Exports stay resolvable after the first
  // free and disappear only after the second.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "module_answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetProcAddress(first, "module_answer"), nullptr);
}

TEST(ModuleLoader, LoadsFromANonAsciiPath) {
  // The per-process directory name keeps parallel test runs apart. The copy's name is written as
  // UTF-8 bytes for the filesystem and as UTF-16 for LoadLibraryW, and both must name the same
  // file.
  auto dir = std::filesystem::temp_directory_path() / ("quarl-modules-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto copy = dir / "\xe3\x83\xa2\xe3\x82\xb8\xe3\x83\xa5\xe3\x83\xbc\xe3\x83\xab.so";  // "モジュール.so"
  std::filesystem::copy_file(KERNEL_TEST_MODULE, copy, std::filesystem::copy_options::overwrite_existing);
  HMODULE module = LoadLibraryW((wide(dir.string()) + u"/\u30E2\u30B8\u30E5\u30FC\u30EB.so").c_str());
  ASSERT_NE(module, nullptr);
  WCHAR name[512] = {};
  DWORD length = GetModuleFileNameW(module, name, 512);
  // The returned length excludes the terminator, and the name must equal the copy's path converted
  // to UTF-16.
  EXPECT_EQ(std::u16string(name, length), wide(copy.string()));
  EXPECT_TRUE(FreeLibrary(module));
  std::filesystem::remove_all(dir);
}

TEST(ModuleLoader, FailuresGiveTheirErrorCodes) {
  struct Case {
    const char16_t* path;
    LONG error;
  };
  // An empty path and a null path are argument errors. A missing file and an existing file that is
  // not a loadable module both report ERROR_MOD_NOT_FOUND.
  const Case cases[] = {
      {u"/nonexistent/libnothing.so", ERROR_MOD_NOT_FOUND},
      {u"/proc/self/status", ERROR_MOD_NOT_FOUND},  // exists but is no module
      {u"", ERROR_INVALID_PARAMETER},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(c.path), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  int not_a_module = 0;
  // The address of a local int is no module handle: GetProcAddress reports ERROR_MOD_NOT_FOUND for
  // it, and FreeLibrary returns FALSE for it just as it does for null.
  auto* bogus = reinterpret_cast<HMODULE>(&not_a_module);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(bogus, "module_answer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(bogus));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(ModuleLoader, MainProgramHandleNamesTheExecutable) {
  HMODULE main = GetModuleHandleW(nullptr);
  ASSERT_NE(main, nullptr);
  WCHAR by_handle[1024] = {};
  WCHAR by_null[1024] = {};
  ASSERT_NE(GetModuleFileNameW(main, by_handle, 1024), 0u);
  ASSERT_NE(GetModuleFileNameW(nullptr, by_null, 1024), 0u);
  // The handle from GetModuleHandleW(nullptr) and a null handle both name the executable.
  EXPECT_EQ(std::u16string(by_null), executable());
  EXPECT_EQ(std::u16string(by_handle), executable());
  EXPECT_TRUE(FreeLibrary(main)) << "freeing the main program is harmless";
  // A bare library file name does not find a module here.
  EXPECT_EQ(GetModuleHandleW(u"libc.so.6"), nullptr);
}

// A path that does not fit is cut to nSize - 1 characters, terminated, and
// reported as nSize with ERROR_INSUFFICIENT_BUFFER.
TEST(ModuleLoader, FileNameTruncation) {
  const std::u16string path = executable();
  const DWORD len = static_cast<DWORD>(path.size());
  struct Case {
    DWORD size;
    DWORD result;
    std::u16string text;
    DWORD error;  // expected last error, or 0xFFFFFFFF for "untouched"
  };
  // The error 0xFFFFFFFF set before each call marks "untouched": only the case that fits leaves it
  // that way. Size 2, for example, keeps one character and the terminator and returns 2.
  const Case cases[] = {
      {len + 1, len, path, 0xFFFFFFFF},
      {len, len, path.substr(0, len - 1), ERROR_INSUFFICIENT_BUFFER},
      {2, 2, path.substr(0, 1), ERROR_INSUFFICIENT_BUFFER},
      {1, 1, u"", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const auto& c : cases) {
    std::u16string buffer(len + 8, u'#');
    SetLastError(0xFFFFFFFF);
    DWORD result = GetModuleFileNameW(nullptr, buffer.data(), c.size);
    EXPECT_EQ(result, c.result) << "size " << c.size;
    EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << "size " << c.size;
    EXPECT_EQ(buffer[c.size], u'#') << "nothing written past the buffer, size " << c.size;
    EXPECT_EQ(GetLastError(), c.error) << "size " << c.size;
  }
  SetLastError(0);
  WCHAR unused = u'#';
  // A size of 0 cannot even hold the terminator, so the call returns 0 and leaves the buffer as it
  // was.
  EXPECT_EQ(GetModuleFileNameW(nullptr, &unused, 0), 0u);
  EXPECT_EQ(unused, u'#');
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
