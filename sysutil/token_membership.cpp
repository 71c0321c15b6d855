/*
 * Answers whether a token has an enabled membership in a builtin alias group by reading its
 * TokenGroups list and comparing each SID with the alias SID built from a relative id.
 * CheckGroupMembership does the work; the Administrators and Power Users checks pass their rid,
 * the combined check tries Administrators and then Power Users, and the Is functions turn a failed
 * check into 1. The token is reached through a TokenScope asked for TOKEN_QUERY, and a null handle
 * from it ends the check with 0.
 */
#include "token_membership.h"

#include "errhandlingapi.h"
#include "handleapi.h"
#include "processthreadsapi.h"
#include "securitybaseapi.h"
#include "winbase.h"
#include "winerror.h"
#include "token_scope.h"

namespace {

// Owns a SID from AllocateAndInitializeSid and frees it on every return path; copying is deleted
// so it is freed once.
struct AllocatedSid {
  AllocatedSid() = default;
  AllocatedSid(const AllocatedSid&) = delete;
  AllocatedSid& operator=(const AllocatedSid&) = delete;
  ~AllocatedSid() {
    if (sid) FreeSid(sid);
  }
  PSID sid = nullptr;
};

}  // namespace

int CheckGroupMembership(DWORD rid, BOOL* isMember, HANDLE token, const OsVersionSnapshot& os) {
  if (!isMember) return 0;
  // Off NT this returns 0 before the flag is written; past this point the flag is FALSE unless a
  // match is found, so any later failure leaves it FALSE.
  if (!IsNTPlatform(os)) return 0;
  *isMember = FALSE;
  TokenScope in_use(token, TOKEN_QUERY);
  if (!in_use.get()) return 0;

  DWORD needed = 0;
  // The size query must fail with ERROR_INSUFFICIENT_BUFFER; success or any other error means the
  // list cannot be read.
  if (GetTokenInformation(in_use.get(), TokenGroups, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return 0;
  ZeroedGlobalBlock buffer(needed);
  if (!buffer.get() || !GetTokenInformation(in_use.get(), TokenGroups, buffer.get(), needed, &needed)) return 0;

  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  AllocatedSid alias;
  // Two subauthorities, the builtin domain and then rid: rid 544 gives S-1-5-32-544, the SID the
  // tests call kAdmins.
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &alias.sid)) return 0;

  const auto* groups = static_cast<const TOKEN_GROUPS*>(buffer.get());
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    // A matching SID counts only with SE_GROUP_ENABLED, so deny-only or disabled entries leave the
    // flag FALSE.
    if (EqualSid(groups->Groups[i].Sid, alias.sid) && (groups->Groups[i].Attributes & SE_GROUP_ENABLED)) {
      *isMember = TRUE;
      break;
    }
  }
  return 1;
}

int CheckAdministratorsMember(BOOL* isMember, HANDLE token, const OsVersionSnapshot& os) {
  return CheckGroupMembership(kAdministratorsRid, isMember, token, os);
}

int CheckPowerUsersMember(BOOL* isMember, HANDLE token, const OsVersionSnapshot& os) {
  return CheckGroupMembership(kPowerUsersRid, isMember, token, os);
}

// Only ever sets the flag to TRUE. When the Administrators check fails or answers no, the Power
// Users result is returned, so an earlier failure is hidden if the second check succeeds.
int CheckAdministratorsOrPowerUsersMember(BOOL* isMember, HANDLE token, const OsVersionSnapshot& os) {
  if (!isMember) return 0;
  BOOL member = FALSE;
  int result = CheckGroupMembership(kAdministratorsRid, &member, token, os);
  if (result != 0 && member) {
    *isMember = TRUE;
    return result;
  }
  result = CheckGroupMembership(kPowerUsersRid, &member, token, os);
  if (result != 0 && member) *isMember = TRUE;
  return result;
}

namespace {

// A failed check answers 1, the same as a member; only a check that succeeds and says no gives 0.
int answer(int (*check)(BOOL*, HANDLE, const OsVersionSnapshot&), HANDLE token, const OsVersionSnapshot& os) {
  BOOL member = FALSE;
  if (check(&member, token, os) == 0) return 1;
  return member ? 1 : 0;
}

}  // namespace

int IsAdministrator(HANDLE token, const OsVersionSnapshot& os) {
  return answer(CheckAdministratorsMember, token, os);
}

int IsPowerUser(HANDLE token, const OsVersionSnapshot& os) { return answer(CheckPowerUsersMember, token, os); }

int IsAdministratorOrPowerUser(HANDLE token, const OsVersionSnapshot& os) {
  return answer(CheckAdministratorsOrPowerUsersMember, token, os);
}
