/*
 * Tests HasPrivilege, SetPrivilege and the Tcb helpers against a token from create_token_handle
 * that holds SeTcbPrivilege disabled and SeShutdownPrivilege enabled. The fixture's enabled()
 * reads the token's privilege list back through GetTokenInformation, so each step is checked
 * against the token itself and not only against what SetPrivilege reports. A null token handle
 * makes both functions use the process token.
 */
#include <gtest/gtest.h>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "plat/security/token_factory.h"
#include "privileges.h"
#include "securitybaseapi.h"
#include "winbase.h"
#include "winerror.h"

namespace {

using plat::security::create_token_handle;
using plat::security::describe_token;

class PrivilegesTest : public ::testing::Test {
 protected:
  // A fresh token per test, so the steps of one test leave no enabled bits behind for the next;
  // TearDown closes it.
  void SetUp() override {
    token_ = create_token_handle(describe_token(
        "S-1-22-1-1000", {}, {{u"SeTcbPrivilege", 0}, {u"SeShutdownPrivilege", SE_PRIVILEGE_ENABLED}}));
  }
  void TearDown() override { CloseHandle(token_); }

  // The token's own record of whether the privilege is enabled.
  bool enabled(const char16_t* name) {
    LUID luid{};
    LookupPrivilegeValueW(nullptr, name, &luid);
    DWORD needed = 0;
    // The first call with a null buffer only reports the size; the second fills a buffer of
    // exactly that size.
    GetTokenInformation(token_, TokenPrivileges, nullptr, 0, &needed);
    std::vector<std::uint8_t> buffer(needed);
    GetTokenInformation(token_, TokenPrivileges, buffer.data(), needed, &needed);
    const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < list->PrivilegeCount; ++i) {
      // Returns the enabled bit of the matching entry; a privilege not in the list reads as
      // disabled.
      if (list->Privileges[i].Luid.LowPart == luid.LowPart) return list->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED;
    }
    return false;
  }

  HANDLE token_ = nullptr;
};

TEST_F(PrivilegesTest, PresenceIgnoresTheEnabledBit) {
  struct Case {
    const char16_t* name;
    bool present;
  };
  const Case cases[] = {{u"SeTcbPrivilege", true},          // present, disabled
                        {u"SeShutdownPrivilege", true},     // present, enabled
                        {u"SeDebugPrivilege", false},       // known, not held
                        {u"SeNoSuchPrivilege", false},      // unknown to the system
                        {nullptr, false}};
  // Presence means the token holds the privilege, whatever its enabled bit; an unknown name or a
  // null name answers false rather than failing.
  for (const Case& c : cases) EXPECT_EQ(HasPrivilege(token_, c.name), c.present);
  EXPECT_TRUE(HasTcbPrivilege(token_));
  int present = 7;
  // CheckTcbPrivilege returns 1 when it could answer and writes the answer to present; a null
  // out-pointer gives 0, and a token lacking the privilege still gives 1 with present set to 0.
  EXPECT_EQ(CheckTcbPrivilege(&present, token_), 1);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(CheckTcbPrivilege(nullptr, token_), 0);
  HANDLE without = create_token_handle(describe_token("S-1-22-1-1", {}, {{u"SeShutdownPrivilege", 0}}));
  EXPECT_EQ(CheckTcbPrivilege(&present, without), 1) << "1 whatever the answer";
  EXPECT_EQ(present, 0);
  CloseHandle(without);
}

TEST_F(PrivilegesTest, SetPrivilegeReportsThePreviousState) {
  struct Step {
    const char* what;
    const char16_t* name;
    bool enable;
    bool result;
    bool was_enabled;
    bool enabled_after;
  };
  // Steps run in order on the same token, so each "again" row sees the previous row's change.
  // Enabling a privilege the token does not hold still returns true, reports it as enabled before,
  // and leaves it absent; an unknown name returns false and reports false.
  const Step steps[] = {
      {"enable a disabled one", u"SeTcbPrivilege", true, true, false, true},
      {"enable it again", u"SeTcbPrivilege", true, true, true, true},
      {"disable an enabled one", u"SeShutdownPrivilege", false, true, true, false},
      {"disable it again", u"SeShutdownPrivilege", false, true, false, false},
      {"a privilege not held", u"SeDebugPrivilege", true, true, true, false},
      {"an unknown name", u"SeNoSuchPrivilege", true, false, false, false},
  };
  for (const Step& s : steps) {
    // was starts opposite to the expected value, so each step proves SetPrivilege wrote it.
    bool was = !s.was_enabled;
    EXPECT_EQ(SetPrivilege(token_, s.name, s.enable, &was), s.result) << s.what;
    EXPECT_EQ(was, s.was_enabled) << s.what;
    EXPECT_EQ(enabled(s.name), s.enabled_after) << s.what;
  }
  // A null previous-state pointer is accepted.
  EXPECT_TRUE(SetPrivilege(token_, u"SeTcbPrivilege", false, nullptr));
  EXPECT_FALSE(enabled(u"SeTcbPrivilege"));
}

TEST_F(PrivilegesTest, NullNameFailsWithInvalidParameter) {
  bool was = true;
  // Clearing the last error first means ERROR_INVALID_PARAMETER afterwards was set by
  // SetPrivilege.
  SetLastError(0);
  EXPECT_FALSE(SetPrivilege(token_, nullptr, true, &was));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(was) << "left unchanged";
}

TEST_F(PrivilegesTest, ProcessTokenByDefault) {
  // SeChangeNotifyPrivilege is held by every process token.
  EXPECT_TRUE(HasPrivilege(nullptr, u"SeChangeNotifyPrivilege"));
  bool was = false;
  // Enabling an already enabled privilege on the process token succeeds and reports it as enabled
  // before.
  EXPECT_TRUE(SetPrivilege(nullptr, u"SeChangeNotifyPrivilege", true, &was));
  EXPECT_TRUE(was);
}

}  // namespace
