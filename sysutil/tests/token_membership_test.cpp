/*
 * Tests the group-membership checks against tokens built by create_token_handle with chosen group
 * lists and attributes. Every check takes the token and an OsVersionSnapshot, so platform() sets
 * the platform rather than reading it from the host. The table test runs each Check and Is
 * function on each token and confirms none of them closes it. The remaining tests cover the
 * combined check only ever setting its flag, the answers off NT or without a usable token, null
 * out-pointers, and the process-token default.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "handleapi.h"
#include "plat/security/token_factory.h"
#include "securitybaseapi.h"
#include "token_membership.h"

namespace {

using plat::security::create_token_handle;
using plat::security::describe_token;

// The attributes of an ordinary enabled group; membership needs SE_GROUP_ENABLED, so mandatory
// alone or deny-only does not count.
constexpr DWORD kEnabled = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
constexpr const char* kAdmins = "S-1-5-32-544";
constexpr const char* kPowerUsers = "S-1-5-32-547";

// The checks only ask IsNTPlatform of this snapshot; id 2 gives NT 5.1 and any other id 4.10.
OsVersionSnapshot platform(DWORD id) {
  OsVersionSnapshot os;
  os.filled = 1;
  os.PlatformId = id;
  os.MajorVersion = id == 2 ? 5 : 4;
  os.MinorVersion = id == 2 ? 1 : 10;
  return os;
}

// The token stays open across every call and is closed by the test.
bool still_open(HANDLE token) {
  DWORD needed = 0;
  GetTokenInformation(token, TokenGroups, nullptr, 0, &needed);
  // needed becomes nonzero only if the token answered the size query.
  return needed > 0;
}

TEST(TokenMembershipTest, TableOfGroupLists) {
  struct Case {
    const char* what;
    HANDLE token;
    int admin, power, either;
  };
  // Deny-only Administrators and Administrators that are present but not enabled both count as not
  // a member; "both" shows the two checks are independent.
  const Case cases[] = {
      {"enabled Administrators",
       create_token_handle(describe_token("S-1-22-1-0", {{"S-1-1-0", kEnabled}, {kAdmins, kEnabled}}, {})), 1, 0, 1},
      {"deny-only Administrators",
       create_token_handle(
           describe_token("S-1-22-1-1000", {{"S-1-1-0", kEnabled}, {kAdmins, SE_GROUP_USE_FOR_DENY_ONLY}}, {})),
       0, 0, 0},
      {"Administrators present but not enabled",
       create_token_handle(describe_token("S-1-22-1-1000", {{kAdmins, SE_GROUP_MANDATORY}}, {})), 0, 0, 0},
      {"Power Users only",
       create_token_handle(describe_token("S-1-22-1-1000", {{"S-1-1-0", kEnabled}, {kPowerUsers, kEnabled}}, {})),
       0, 1, 1},
      {"both",
       create_token_handle(describe_token("S-1-22-1-0", {{kPowerUsers, kEnabled}, {kAdmins, kEnabled}}, {})), 1, 1,
       1},
      {"neither", create_token_handle(describe_token("S-1-22-1-65534", {{"S-1-1-0", kEnabled}}, {})), 0, 0, 0},
  };
  const OsVersionSnapshot nt = platform(2);
  for (const Case& c : cases) {
    // member starts at 7, neither TRUE nor FALSE, so each check proves it wrote the flag.
    BOOL member = 7;
    EXPECT_EQ(CheckAdministratorsMember(&member, c.token, nt), 1) << c.what;
    EXPECT_EQ(member, c.admin) << c.what;
    member = 7;
    EXPECT_EQ(CheckPowerUsersMember(&member, c.token, nt), 1) << c.what;
    EXPECT_EQ(member, c.power) << c.what;
    EXPECT_EQ(IsAdministrator(c.token, nt), c.admin) << c.what;
    EXPECT_EQ(IsPowerUser(c.token, nt), c.power) << c.what;
    EXPECT_EQ(IsAdministratorOrPowerUser(c.token, nt), c.either) << c.what;
    EXPECT_TRUE(still_open(c.token)) << c.what;
    EXPECT_TRUE(CloseHandle(c.token));
  }
}

// The combined check never clears the flag: TRUE going in stays TRUE and FALSE stays FALSE when
// neither group matches.
TEST(TokenMembershipTest, CombinedCheckOnlyEverSetsTheFlag) {
  HANDLE neither = create_token_handle(describe_token("S-1-22-1-65534", {{"S-1-1-0", kEnabled}}, {}));
  BOOL member = TRUE;
  EXPECT_EQ(CheckAdministratorsOrPowerUsersMember(&member, neither, platform(2)), 1);
  EXPECT_EQ(member, TRUE);
  member = FALSE;
  EXPECT_EQ(CheckAdministratorsOrPowerUsersMember(&member, neither, platform(2)), 1);
  EXPECT_EQ(member, FALSE);
  CloseHandle(neither);
}

// Each way the check can fail (a non-NT platform, a token without TOKEN_QUERY, a value that is no
// handle) gives 0 from CheckGroupMembership, and the Is functions then answer 1, the same as a
// member.
TEST(TokenMembershipTest, NoTestOffNtOrWithoutAUsableToken) {
  HANDLE admin = create_token_handle(describe_token("S-1-22-1-0", {{kAdmins, kEnabled}}, {}));
  HANDLE no_query = create_token_handle(describe_token("S-1-22-1-1000", {{"S-1-1-0", kEnabled}}, {}),
                                        TOKEN_ADJUST_PRIVILEGES);
  struct Case {
    const char* what;
    HANDLE token;
    OsVersionSnapshot os;
  };
  const Case cases[] = {{"Windows 98", admin, platform(1)},
                        {"Win32s", admin, platform(0)},
                        {"token without TOKEN_QUERY", no_query, platform(2)},
                        {"a value that is no handle", reinterpret_cast<HANDLE>(0x7FFFFFF0), platform(2)}};
  for (const Case& c : cases) {
    BOOL member = 7;
    EXPECT_EQ(CheckGroupMembership(544, &member, c.token, c.os), 0) << c.what;
    // Off NT the flag is never written; on NT it may already have been cleared to FALSE before the
    // token failed, so the other rows do not check it.
    if (c.os.PlatformId != 2) {
      EXPECT_EQ(member, 7) << c.what << ": not written";
    }
    EXPECT_EQ(IsAdministrator(c.token, c.os), 1) << c.what;
    EXPECT_EQ(IsPowerUser(c.token, c.os), 1) << c.what;
    EXPECT_EQ(IsAdministratorOrPowerUser(c.token, c.os), 1) << c.what;
  }
  EXPECT_TRUE(still_open(admin));
  CloseHandle(admin);
  CloseHandle(no_query);
}

TEST(TokenMembershipTest, NullOutPointersAreRefused) {
  HANDLE admin = create_token_handle(describe_token("S-1-22-1-0", {{kAdmins, kEnabled}}, {}));
  // A null out-pointer gives 0 from every Check function before any other work is done.
  EXPECT_EQ(CheckGroupMembership(544, nullptr, admin), 0);
  EXPECT_EQ(CheckAdministratorsMember(nullptr, admin), 0);
  EXPECT_EQ(CheckPowerUsersMember(nullptr, admin), 0);
  EXPECT_EQ(CheckAdministratorsOrPowerUsersMember(nullptr, admin), 0);
  CloseHandle(admin);
}

// With no token given, the process token is checked; the expectation ties Administrators
// membership to an effective uid of 0.
TEST(TokenMembershipTest, ProcessTokenByDefault) {
  BOOL member = 7;
  EXPECT_EQ(CheckAdministratorsMember(&member), 1);
  EXPECT_EQ(member, geteuid() == 0 ? TRUE : FALSE);
  EXPECT_EQ(IsAdministrator(), geteuid() == 0 ? 1 : 0);
}

}  // namespace
