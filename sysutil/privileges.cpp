/*
 * Checks and adjusts privileges of an access token. Both entry points get the token handle from a
 * TokenScope opened for adjust and query, and they resolve the privilege name to a LUID with
 * LookupPrivilegeValueW. HasPrivilege searches the token's privilege list, while SetPrivilege
 * adjusts one entry and reports its previous state. The Tcb helpers are thin wrappers over
 * HasPrivilege.
 */
#include "privileges.h"

#include <cstring>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "processthreadsapi.h"
#include "securitybaseapi.h"
#include "winbase.h"
#include "winerror.h"
#include "token_scope.h"

namespace {

constexpr DWORD kAdjustAndQuery = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;

}  // namespace

bool HasPrivilege(HANDLE token, LPCWSTR name) {
  if (!name) return false;
  TokenScope in_use(token, kAdjustAndQuery);
  if (!in_use.get()) return false;
  DWORD needed = 0;
  // The sizing call with no buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER; any other
  // failure gives up.
  if (!GetTokenInformation(in_use.get(), TokenPrivileges, nullptr, 0, &needed) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return false;
  ZeroedGlobalBlock buffer(needed);
  if (!buffer.get() || !GetTokenInformation(in_use.get(), TokenPrivileges, buffer.get(), needed, &needed))
    return false;
  LUID wanted{};
  if (!LookupPrivilegeValueW(nullptr, name, &wanted)) return false;
  const auto* privileges = static_cast<const TOKEN_PRIVILEGES*>(buffer.get());
  // Both LUID halves must match. The attributes are not looked at, so a disabled privilege still
  // counts.
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& luid = privileges->Privileges[i].Luid;
    if (luid.LowPart == wanted.LowPart && luid.HighPart == wanted.HighPart) return true;
  }
  return false;
}

bool SetPrivilege(HANDLE token, LPCWSTR name, bool enable, bool* wasEnabled) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  bool previous_enabled = false;
  bool result = false;
  {
    TokenScope in_use(token, kAdjustAndQuery);
    LUID luid{};
    if (in_use.get() && LookupPrivilegeValueW(nullptr, name, &luid)) {
      // A request for a single entry; attribute 0 disables the privilege.
      TOKEN_PRIVILEGES requested{1, {{luid, enable ? SE_PRIVILEGE_ENABLED : 0u}}};
      TOKEN_PRIVILEGES previous{};
      DWORD length = 0;
      if (AdjustTokenPrivileges(in_use.get(), FALSE, &requested, sizeof previous, &previous, &length)) {
        result = true;
        // An empty previous state means nothing changed, so the privilege already had the
        // requested state.
        previous_enabled = previous.PrivilegeCount >= 1
                               ? (previous.Privileges[0].Attributes & SE_PRIVILEGE_ENABLED) != 0
                               : enable;
      }
    }
  }
  // Written on every call that got past the name check, so a failed adjustment stores false.
  if (wasEnabled) *wasEnabled = previous_enabled;
  return result;
}

int CheckTcbPrivilege(int* present, HANDLE token) {
  if (!present) return 0;
  *present = HasPrivilege(token, SE_TCB_NAME) ? 1 : 0;
  return 1;
}

bool HasTcbPrivilege(HANDLE token) { return HasPrivilege(token, SE_TCB_NAME); }
