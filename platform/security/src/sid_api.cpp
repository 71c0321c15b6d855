/*
 * Creates, measures, validates and compares SIDs held in caller memory. sid_at is the single gate:
 * it accepts a pointer only when the revision byte and sub-authority count are in range, and
 * derives the length from that count. IsValidSid, GetLengthSid and EqualSid therefore agree on
 * what a valid SID is. AllocateAndInitializeSid builds the bytes with make_sid and copies them
 * into a LocalAlloc block that FreeSid releases.
 */
#include <cstring>
#include <span>

#include "errhandlingapi.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/sid.h"
#include "securitybaseapi.h"
#include "winbase.h"

namespace {

// A SID at a caller's address, as bytes; empty when it is not a valid SID.
std::span<const std::uint8_t> sid_at(PSID sid) {
  if (!sid) return {};
  const auto* p = static_cast<const std::uint8_t*>(sid);
  if (p[0] != SID_REVISION || p[1] > SID_MAX_SUB_AUTHORITIES) return {};
  return {p, plat::kernel::sid_length_for(p[1])};
}

}  // namespace

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid) {
  if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD subs[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                         nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
  std::uint64_t authority = 0;
  // The six authority bytes are big-endian, so SECURITY_NT_AUTHORITY, whose bytes are 0,0,0,0,0,5,
  // folds to 5.
  for (BYTE b : pIdentifierAuthority->Value) authority = (authority << 8) | b;
  const plat::kernel::SidBytes bytes = plat::kernel::make_sid(authority, std::span(subs, nSubAuthorityCount));
  void* sid = LocalAlloc(LMEM_FIXED, bytes.size());
  // LocalAlloc has already set ERROR_NOT_ENOUGH_MEMORY, and *pSid is left untouched.
  if (!sid) return FALSE;
  std::memcpy(sid, bytes.data(), bytes.size());
  *pSid = sid;
  return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) {
  LocalFree(pSid);
  return nullptr;
}

BOOL WINAPI IsValidSid(PSID pSid) { return sid_at(pSid).empty() ? FALSE : TRUE; }

DWORD WINAPI GetLengthSid(PSID pSid) {
  const auto sid = sid_at(pSid);
  // An invalid SID yields length 0 together with ERROR_INVALID_SID.
  if (sid.empty()) SetLastError(ERROR_INVALID_SID);
  return static_cast<DWORD>(sid.size());
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
  const auto a = sid_at(pSid1);
  const auto b = sid_at(pSid2);
  if (a.empty() || b.empty()) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // Cleared on a valid comparison, so a FALSE for unequal SIDs can be told apart from a FALSE for
  // an invalid one.
  SetLastError(ERROR_SUCCESS);
  return plat::kernel::equal_sid(a, b) ? TRUE : FALSE;
}
