// Access tokens through the API: the two-call size protocol, the record
// layouts, privilege adjustment on synthetic tokens and on the process token.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/sid.h"
#include "plat/security/token_factory.h"
#include "plat/testing/child_process.h"
#include "processthreadsapi.h"
#include "securitybaseapi.h"
#include "winbase.h"

namespace {

using plat::security::create_token_handle;
using plat::security::describe_token;

// Runs the two-call size protocol and checks its edges. A null buffer reports the size, a buffer
// one byte short is still refused, and the exact size succeeds and reports the same length.
std::vector<std::uint8_t> query(HANDLE token, TOKEN_INFORMATION_CLASS what) {
  DWORD needed = 0;
  SetLastError(0);
  EXPECT_FALSE(GetTokenInformation(token, what, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<std::uint8_t> buffer(needed);
  SetLastError(0);
  EXPECT_FALSE(GetTokenInformation(token, what, buffer.data(), needed - 1, &needed)) << "one byte short";
  EXPECT_TRUE(GetTokenInformation(token, what, buffer.data(), needed, &needed));
  // The final length must equal the first call's, so the size is stable between calls.
  EXPECT_EQ(needed, buffer.size());
  return buffer;
}

std::string sid_text(PSID sid) {
  // GetLengthSid bounds the span, so sid_to_string reads exactly one SID.
  return plat::kernel::sid_to_string({static_cast<const std::uint8_t*>(sid), GetLengthSid(sid)});
}

TEST(TokenApiTest, GroupsAndPrivilegesComeBackInTheDocumentedLayout) {
  // S-1-22-1-<n> is the user-SID form the process token uses for the effective uid, as
  // ProcessTokenTest checks below.
  HANDLE token = create_token_handle(describe_token(
      "S-1-22-1-1000", {{"S-1-1-0", 7}, {"S-1-5-32-544", SE_GROUP_USE_FOR_DENY_ONLY}},
      {{u"SeShutdownPrivilege", 0}, {u"SeTcbPrivilege", SE_PRIVILEGE_ENABLED}}));
  auto groups_bytes = query(token, TokenGroups);
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(groups_bytes.data());
  ASSERT_EQ(groups->GroupCount, 2u);
  EXPECT_EQ(sid_text(groups->Groups[0].Sid), "S-1-1-0");
  EXPECT_EQ(groups->Groups[0].Attributes, 7u);
  EXPECT_EQ(sid_text(groups->Groups[1].Sid), "S-1-5-32-544");
  EXPECT_EQ(groups->Groups[1].Attributes, DWORD{SE_GROUP_USE_FOR_DENY_ONLY});
  for (DWORD i = 0; i < 2; ++i) {
    const auto* sid = static_cast<const std::uint8_t*>(groups->Groups[i].Sid);
    // SID pointers must point into the returned buffer, not into token storage, so the copy stands
    // on its own.
    EXPECT_GE(sid, groups_bytes.data());
    EXPECT_LE(sid + GetLengthSid(groups->Groups[i].Sid), groups_bytes.data() + groups_bytes.size())
        << "SIDs live inside the caller's buffer";
  }

  auto privileges_bytes = query(token, TokenPrivileges);
  // A 4-byte count plus two 12-byte LUID_AND_ATTRIBUTES entries.
  EXPECT_EQ(privileges_bytes.size(), 4u + 2 * 12);
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(privileges_bytes.data());
  ASSERT_EQ(privileges->PrivilegeCount, 2u);
  // Privileges come back in the order the description listed them. LowPart 19 and 7 are the values
  // the lookup test gives for SeShutdownPrivilege and SeTcbPrivilege.
  EXPECT_EQ(privileges->Privileges[0].Luid.LowPart, 19u);
  EXPECT_EQ(privileges->Privileges[1].Luid.LowPart, 7u);
  EXPECT_EQ(privileges->Privileges[1].Attributes, DWORD{SE_PRIVILEGE_ENABLED});

  auto user_bytes = query(token, TokenUser);
  EXPECT_EQ(sid_text(reinterpret_cast<const TOKEN_USER*>(user_bytes.data())->User.Sid), "S-1-22-1-1000");
  EXPECT_TRUE(CloseHandle(token));
  DWORD needed = 0;
  SetLastError(0);
  // After CloseHandle, the handle no longer resolves to a token.
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &needed)) << "closed by CloseHandle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(TokenApiTest, HandleRightsAreEnforced) {
  // The same description is used twice, with handles differing only in the rights granted.
  HANDLE query_only =
      create_token_handle(describe_token("S-1-22-1-1", {}, {{u"SeTcbPrivilege", 0}}), TOKEN_QUERY);
  HANDLE adjust_only =
      create_token_handle(describe_token("S-1-22-1-1", {}, {{u"SeTcbPrivilege", 0}}), TOKEN_ADJUST_PRIVILEGES);
  // LUID {7, 0} is SeTcbPrivilege, the one privilege both tokens hold.
  TOKEN_PRIVILEGES enable{1, {{{7, 0}, SE_PRIVILEGE_ENABLED}}};
  TOKEN_PRIVILEGES previous{};
  DWORD length = 0;
  SetLastError(0);
  // query_only lacks TOKEN_ADJUST_PRIVILEGES.
  EXPECT_FALSE(AdjustTokenPrivileges(query_only, FALSE, &enable, sizeof previous, &previous, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_FALSE(AdjustTokenPrivileges(adjust_only, FALSE, &enable, sizeof previous, &previous, &length))
      << "a previous state needs TOKEN_QUERY too";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Without a previous state, TOKEN_ADJUST_PRIVILEGES alone suffices.
  EXPECT_TRUE(AdjustTokenPrivileges(adjust_only, FALSE, &enable, 0, nullptr, nullptr));
  SetLastError(0);
  // Reading privileges needs TOKEN_QUERY, which adjust_only lacks.
  EXPECT_FALSE(GetTokenInformation(adjust_only, TokenPrivileges, nullptr, 0, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(query_only);
  CloseHandle(adjust_only);
}

TEST(TokenApiTest, AdjustReportsPreviousStateAndUnheldPrivileges) {
  HANDLE token = create_token_handle(
      describe_token("S-1-22-1-1", {}, {{u"SeTcbPrivilege", 0}, {u"SeShutdownPrivilege", SE_PRIVILEGE_ENABLED}}));
  LUID tcb{}, debug{};
  ASSERT_TRUE(LookupPrivilegeValueW(nullptr, u"SeTcbPrivilege", &tcb));
  // A null and an empty system name both mean the local system.
  ASSERT_TRUE(LookupPrivilegeValueW(u"", u"SeDebugPrivilege", &debug));

  TOKEN_PRIVILEGES enable{1, {{tcb, SE_PRIVILEGE_ENABLED}}};
  TOKEN_PRIVILEGES previous{};
  DWORD length = 0;
  SetLastError(0);
  // A 4-byte buffer holds the count but not the one entry the change would report.
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &enable, 4, &previous, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // 4 + 12 for one changed privilege.
  EXPECT_EQ(length, 16u);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &enable, 16, &previous, &length));
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_EQ(previous.PrivilegeCount, 1u) << "the too-small call changed nothing";
  // The previous state records the attributes from before enabling, here 0.
  EXPECT_EQ(previous.Privileges[0].Attributes, 0u);
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &enable, 16, &previous, &length));
  EXPECT_EQ(previous.PrivilegeCount, 0u) << "already enabled: nothing changed";
  // An empty previous state is just the 4-byte count.
  EXPECT_EQ(length, 4u);

  TOKEN_PRIVILEGES unheld{1, {{debug, SE_PRIVILEGE_ENABLED}}};
  SetLastError(0);
  // SeDebugPrivilege is not in this token, so the call succeeds but flags the gap through the last
  // error.
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &unheld, 16, &previous, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
  CloseHandle(token);
}

TEST(TokenApiTest, LookupPrivilegeValue) {
  struct Case {
    const char16_t* system;
    const char16_t* name;
    BOOL ok;
    DWORD error;
    DWORD low;
  };
  // Names match case-insensitively, as the lower-case shutdown name shows. A non-empty system name
  // is refused even with a valid privilege name.
  const Case cases[] = {{nullptr, u"SeTcbPrivilege", TRUE, 0, 7},
                        {nullptr, u"seshutdownprivilege", TRUE, 0, 19},
                        {nullptr, u"SeChangeNotifyPrivilege", TRUE, 0, 23},
                        {nullptr, u"SeMadeUpPrivilege", FALSE, ERROR_NO_SUCH_PRIVILEGE, 0},
                        {u"\\\\elsewhere", u"SeTcbPrivilege", FALSE, ERROR_NOT_SUPPORTED, 0},
                        {nullptr, nullptr, FALSE, ERROR_INVALID_PARAMETER, 0}};
  for (const Case& c : cases) {
    // Preset to non-zero halves, so the HighPart check on success proves the call wrote the whole
    // LUID.
    LUID luid{99, 99};
    SetLastError(0);
    EXPECT_EQ(LookupPrivilegeValueW(c.system, c.name, &luid), c.ok);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.ok) {
      EXPECT_EQ(luid.LowPart, c.low);
      EXPECT_EQ(luid.HighPart, 0);
    }
  }
}

TEST(ProcessTokenTest, ReflectsTheProcessCredentials) {
  HANDLE token = nullptr;
  SetLastError(0);
  // Any value other than the current-process pseudo-handle is refused; 4 is used here.
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(4), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  auto user = query(token, TokenUser);
  EXPECT_EQ(sid_text(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid),
            "S-1-22-1-" + std::to_string(geteuid()));
  auto bytes = query(token, TokenGroups);
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(bytes.data());
  bool world = false;
  std::optional<DWORD> admins;
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    // The world SID S-1-1-0 must be present and enabled.
    if (sid_text(groups->Groups[i].Sid) == "S-1-1-0") world = (groups->Groups[i].Attributes & SE_GROUP_ENABLED) != 0;
    if (sid_text(groups->Groups[i].Sid) == "S-1-5-32-544") admins = groups->Groups[i].Attributes;
  }
  EXPECT_TRUE(world);
  // The administrators alias is checked only when running as root, where it must be present and
  // enabled.
  if (geteuid() == 0) {
    ASSERT_TRUE(admins);
    EXPECT_NE(*admins & SE_GROUP_ENABLED, 0u);
  }
  EXPECT_TRUE(CloseHandle(token));
}

bool effective_has(int capability) {
  // Version 3 of the capability interface fills two 32-bit data words. data[capability / 32] picks
  // the word and capability % 32 the bit, so capability 40 would be bit 8 of data[1].
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  // The return value is ignored; if the call fails, the zero-initialized data reads as the
  // capability being absent.
  syscall(SYS_capget, &header, data);
  return (data[capability / 32].effective >> (capability % 32)) & 1;
}

// Same query as effective_has, but reading the permitted set, the set from which an effective
// capability can be raised again.
bool permitted_has(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  syscall(SYS_capget, &header, data);
  return (data[capability / 32].permitted >> (capability % 32)) & 1;
}

TEST(ProcessTokenTest, AdjustingAPrivilegeChangesTheEffectiveCapability) {
  // Without CAP_SYS_BOOT in the permitted set, the privilege could not be turned back on.
  if (!permitted_has(CAP_SYS_BOOT)) GTEST_SKIP() << "CAP_SYS_BOOT is not permitted here";
  // In a child, so this process keeps its capabilities whatever happens.
  auto child = plat::testing::run_in_child([] {
    HANDLE token = nullptr;
    // Each distinct return code marks the step that failed and comes back as the child's exit
    // code.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 1;
    LUID shutdown{};
    LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown);
    // Attributes 0 disables SeShutdownPrivilege, which the process token ties to CAP_SYS_BOOT.
    TOKEN_PRIVILEGES off{1, {{shutdown, 0}}};
    TOKEN_PRIVILEGES previous{};
    DWORD length = 0;
    if (!AdjustTokenPrivileges(token, FALSE, &off, sizeof previous, &previous, &length)) return 2;
    // Disabling must drop CAP_SYS_BOOT from the effective set at once.
    if (effective_has(CAP_SYS_BOOT)) return 3;
    // The previous state must show the privilege was enabled before this call.
    if (previous.PrivilegeCount != 1 || previous.Privileges[0].Attributes != SE_PRIVILEGE_ENABLED) return 4;
    TOKEN_PRIVILEGES on{1, {{shutdown, SE_PRIVILEGE_ENABLED}}};
    if (!AdjustTokenPrivileges(token, FALSE, &on, 0, nullptr, nullptr)) return 5;
    // Re-enabling must restore the effective capability, which is possible because it is still
    // permitted.
    if (!effective_has(CAP_SYS_BOOT)) return 6;
    CloseHandle(token);
    return 0;
  });
  EXPECT_TRUE(child.exited);
  // Exit code 0 means every step in the child passed.
  EXPECT_EQ(child.exit_code, 0);
}

}  // namespace
