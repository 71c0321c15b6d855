/*
 * Builds and reads ACLs in place inside caller-owned buffers. InitializeAcl writes the 8-byte
 * header. The add functions append one ACE after the bytes already in use, and GetAce walks the
 * entries by their size fields. Every call after InitializeAcl first revalidates the buffer
 * through acl_used_size, which measures the bytes the existing entries occupy within AclSize.
 * Failures set the thread's last error and return FALSE.
 */
#include <cstring>
#include <span>

#include "errhandlingapi.h"
#include "plat/kernel/acl_rules.h"
#include "plat/kernel/error_codes.h"
#include "securitybaseapi.h"

namespace {

BOOL fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

// The span covers the declared AclSize, not only the bytes in use, so validation sees the whole
// buffer the caller described.
std::span<std::uint8_t> acl_bytes(PACL acl) { return {reinterpret_cast<std::uint8_t*>(acl), acl->AclSize}; }

BOOL add_ace(PACL pAcl, DWORD revision, BYTE type, DWORD mask, PSID pSid) {
  if (!pAcl) return fail(ERROR_INVALID_PARAMETER);
  if (revision < ACL_REVISION || revision > ACL_REVISION_DS) return fail(ERROR_REVISION_MISMATCH);
  const auto used = plat::kernel::acl_used_size(acl_bytes(pAcl));
  if (!used) return fail(ERROR_INVALID_ACL);
  if (!IsValidSid(pSid)) return fail(ERROR_INVALID_SID);
  const std::size_t sid_length = GetLengthSid(pSid);
  // An ACE is a 4-byte header and a 4-byte mask followed by the SID, so a 12-byte SID makes a
  // 20-byte entry.
  const std::size_t ace_size = 8 + sid_length;
  // Checked before any write, so a full ACL keeps its count and bytes. With AclSize 56 and two
  // 20-byte entries after the 8-byte header (48 used), a third needs 68 and fails.
  if (*used + ace_size > pAcl->AclSize) return fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  auto* ace = reinterpret_cast<std::uint8_t*>(pAcl) + *used;
  const ACE_HEADER header{type, 0, static_cast<WORD>(ace_size)};
  std::memcpy(ace, &header, sizeof header);
  std::memcpy(ace + 4, &mask, sizeof mask);
  std::memcpy(ace + 8, pSid, sid_length);
  pAcl->AceCount = static_cast<WORD>(pAcl->AceCount + 1);
  // The ACL revision only rises, so adding an entry at ACL_REVISION_DS to an ACL_REVISION ACL
  // marks the whole ACL at the higher revision.
  if (revision > pAcl->AclRevision) pAcl->AclRevision = static_cast<BYTE>(revision);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
  if (!pAcl) return fail(ERROR_INVALID_PARAMETER);
  if (nAclLength < sizeof(ACL)) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (nAclLength > 0xFFFF || dwAclRevision < ACL_REVISION || dwAclRevision > ACL_REVISION_DS)
    return fail(ERROR_INVALID_PARAMETER);
  pAcl->AclRevision = static_cast<BYTE>(dwAclRevision);
  pAcl->Sbz1 = 0;
  pAcl->AclSize = static_cast<WORD>(nAclLength);
  pAcl->AceCount = 0;
  pAcl->Sbz2 = 0;
  return TRUE;
}

BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
  return add_ace(pAcl, dwAceRevision, ACCESS_ALLOWED_ACE_TYPE, AccessMask, pSid);
}

BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
  return add_ace(pAcl, dwAceRevision, ACCESS_DENIED_ACE_TYPE, AccessMask, pSid);
}

BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
  if (!pAcl || !pAce) return fail(ERROR_INVALID_PARAMETER);
  if (!plat::kernel::acl_used_size(acl_bytes(pAcl))) return fail(ERROR_INVALID_ACL);
  if (dwAceIndex >= pAcl->AceCount) return fail(ERROR_INVALID_PARAMETER);
  auto* p = reinterpret_cast<std::uint8_t*>(pAcl) + sizeof(ACL);
  for (DWORD i = 0; i < dwAceIndex; ++i) {
    ACE_HEADER header;
    // The header is copied out rather than cast, so reading it makes no assumption about the
    // alignment of the entry's address.
    std::memcpy(&header, p, sizeof header);
    p += header.AceSize;
  }
  *pAce = p;
  return TRUE;
}
