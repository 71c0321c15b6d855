// SIDs, ACLs, security descriptors and access tokens, in the platform's
// documented byte layouts.
#pragma once

#include "minwinbase.h"
#include "winnt.h"

// ---- SIDs -----------------------------------------------------------------
// At most 8 sub-authorities; the SID is freed with FreeSid.
BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid);
// Null on success.
PVOID WINAPI FreeSid(PSID pSid);
BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2);
DWORD WINAPI GetLengthSid(PSID pSid);
BOOL WINAPI IsValidSid(PSID pSid);

// ---- ACLs -----------------------------------------------------------------
BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision);
// The entry goes after the existing ones; ERROR_ALLOTTED_SPACE_EXCEEDED when it
// does not fit in AclSize.
BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid);
BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid);
BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);

// ---- Security descriptors -------------------------------------------------
BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision);
BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                                      BOOL bDaclDefaulted);
// Works on absolute and self-relative descriptors. With no DACL present only
// *lpbDaclPresent is written.
BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent, PACL* pDacl,
                                      LPBOOL lpbDaclDefaulted);
// The descriptor of a named kernel object, self-relative, with the parts asked
// for; the handle needs READ_CONTROL.
BOOL WINAPI GetKernelObjectSecurity(HANDLE Handle, SECURITY_INFORMATION RequestedInformation,
                                    PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD nLength,
                                    LPDWORD lpnLengthNeeded);

// ---- Tokens ---------------------------------------------------------------
// TokenUser, TokenGroups and TokenPrivileges. A buffer that is too small gives
// ERROR_INSUFFICIENT_BUFFER with the needed size in *ReturnLength.
BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength);
// On the process token this raises or lowers the effective Linux capability
// behind each privilege (for the calling thread, as Linux keeps them per
// thread). TRUE with ERROR_NOT_ALL_ASSIGNED when a privilege is not held.
BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                                  DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength);

// Privilege names.
inline constexpr WCHAR SE_TCB_NAME[] = u"SeTcbPrivilege";
inline constexpr WCHAR SE_SHUTDOWN_NAME[] = u"SeShutdownPrivilege";
inline constexpr WCHAR SE_BACKUP_NAME[] = u"SeBackupPrivilege";
inline constexpr WCHAR SE_RESTORE_NAME[] = u"SeRestorePrivilege";
inline constexpr WCHAR SE_DEBUG_NAME[] = u"SeDebugPrivilege";
inline constexpr WCHAR SE_CHANGE_NOTIFY_NAME[] = u"SeChangeNotifyPrivilege";
