/*
 * Tests fill_version_from_release, which takes major, minor and build from the leading
 * dot-separated numbers of a kernel release string, and GetVersionExW. GetVersionExW fills the
 * record only when its size field is sizeof(OSVERSIONINFOW), and reports failures through the
 * thread's last error.
 */
#include <gtest/gtest.h>

#include "errhandlingapi.h"
#include "plat/kernel/version_rules.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace plat::kernel {
namespace {

TEST(VersionRulesTest, KernelReleaseGivesTheVersionNumbers) {
  struct Case {
    std::string_view release;
    DWORD major, minor, build;
  };
  // Parsing stops at the first character that is neither a digit nor a dot, and missing numbers
  // become 0. A fourth number is ignored. A number too big for 32 bits saturates to 0xFFFFFFFF
  // without disturbing the fields after it.
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
      {"4.19", 4, 19, 0},
      {"6", 6, 0, 0},
      {"", 0, 0, 0},
      {"abc", 0, 0, 0},
      {"3.10.0-1160.el7.x86_64", 3, 10, 0},
      {"99999999999.2.3", 0xFFFFFFFF, 2, 3},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Seeded with 'x' so the check below proves the function clears it.
    info.szCSDVersion[0] = u'x';
    fill_version_from_release(c.release, info);
    EXPECT_EQ(info.dwMajorVersion, c.major) << c.release;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << c.release;
    EXPECT_EQ(info.dwBuildNumber, c.build) << c.release;
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.szCSDVersion[0], u'\0');
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof info);
  }
}

TEST(GetVersionExTest, ChecksTheRecordSize) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GE(info.dwMajorVersion, 2u);  // any Linux kernel this runs on

  // Each of these sizes is refused with ERROR_INSUFFICIENT_BUFFER, and the platform id staying 0
  // shows nothing was filled.
  for (DWORD size : {0u, 275u, 277u, 284u}) {
    OSVERSIONINFOW wrong{};
    wrong.dwOSVersionInfoSize = size;
    // Clears the last error first, so the value read back is the one this call set.
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&wrong)) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << size;
    EXPECT_EQ(wrong.dwPlatformId, 0u);
  }
  SetLastError(0);
  // A null record reports ERROR_INVALID_PARAMETER rather than the size error.
  EXPECT_FALSE(GetVersionExW(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace plat::kernel
