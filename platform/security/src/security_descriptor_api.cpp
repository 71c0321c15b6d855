/*
 * Edits absolute security descriptors, reads their DACL, and copies out a kernel object's stored
 * descriptor in self-relative form. InitializeSecurityDescriptor must run first, because
 * SetSecurityDescriptorDacl refuses a descriptor whose revision is not set.
 * GetSecurityDescriptorDacl reads raw bytes, so it accepts both the absolute form built here and
 * the self-relative form GetKernelObjectSecurity returns.
 */
#include <cstring>

#include "errhandlingapi.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/object_security.h"
#include "plat/kernel/security_descriptor_bytes.h"
#include "securitybaseapi.h"

namespace {

BOOL fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

}  // namespace

BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
  if (!pSecurityDescriptor) return fail(ERROR_INVALID_PARAMETER);
  if (dwRevision != SECURITY_DESCRIPTOR_REVISION) return fail(ERROR_UNKNOWN_REVISION);
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  *sd = SECURITY_DESCRIPTOR{};
  sd->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                                      BOOL bDaclDefaulted) {
  if (!pSecurityDescriptor) return fail(ERROR_INVALID_PARAMETER);
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  if (sd->Revision != SECURITY_DESCRIPTOR_REVISION) return fail(ERROR_UNKNOWN_REVISION);
  // A self-relative descriptor holds a byte offset where Dacl would be a pointer, so storing a
  // pointer into it is refused.
  if (sd->Control & SE_SELF_RELATIVE) return fail(ERROR_INVALID_SECURITY_DESCR);
  if (!bDaclPresent) {
    // Only the present flag is cleared; the stored Dacl pointer and the defaulted flag stay as
    // they were.
    sd->Control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(sd->Control & ~SE_DACL_PRESENT);
    return TRUE;
  }
  sd->Control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(sd->Control | SE_DACL_PRESENT);
  // A null pDacl is stored as given, which leaves a DACL that is present but null.
  sd->Dacl = pDacl;
  if (bDaclDefaulted) sd->Control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(sd->Control | SE_DACL_DEFAULTED);
  else sd->Control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(sd->Control & ~SE_DACL_DEFAULTED);
  return TRUE;
}

BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent, PACL* pDacl,
                                      LPBOOL lpbDaclDefaulted) {
  if (!pSecurityDescriptor || !lpbDaclPresent || !pDacl || !lpbDaclDefaulted) return fail(ERROR_INVALID_PARAMETER);
  auto* bytes = static_cast<std::uint8_t*>(pSecurityDescriptor);
  // Byte 0 is the revision and bytes 2 and 3 the Control word in both layouts, which is what lets
  // this one function read either form.
  if (bytes[0] != SECURITY_DESCRIPTOR_REVISION) return fail(ERROR_UNKNOWN_REVISION);
  SECURITY_DESCRIPTOR_CONTROL control;
  std::memcpy(&control, bytes + 2, sizeof control);
  *lpbDaclPresent = (control & SE_DACL_PRESENT) ? TRUE : FALSE;
  // With no DACL, *pDacl and *lpbDaclDefaulted are left untouched.
  if (!*lpbDaclPresent) return TRUE;
  if (control & SE_SELF_RELATIVE) {
    DWORD offset;
    // In self-relative form the field is a byte offset from the descriptor's start, and zero
    // stands for a null DACL.
    std::memcpy(&offset, bytes + offsetof(SECURITY_DESCRIPTOR_RELATIVE, Dacl), sizeof offset);
    *pDacl = offset ? reinterpret_cast<PACL>(bytes + offset) : nullptr;
  } else {
    *pDacl = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor)->Dacl;
  }
  *lpbDaclDefaulted = (control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
  return TRUE;
}

BOOL WINAPI GetKernelObjectSecurity(HANDLE Handle, SECURITY_INFORMATION RequestedInformation,
                                    PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD nLength,
                                    LPDWORD lpnLengthNeeded) {
  if (!lpnLengthNeeded) return fail(ERROR_INVALID_PARAMETER);
  auto stored = plat::kernel::object_security_descriptor(Handle);
  // No error is set here before returning FALSE.
  if (!stored) return FALSE;
  auto parts = plat::kernel::from_self_relative(*stored);
  if (!parts) return fail(ERROR_INVALID_SECURITY_DESCR);
  // Parts the caller did not request are dropped before re-serializing, so the reported size
  // covers only the requested parts.
  if (!(RequestedInformation & OWNER_SECURITY_INFORMATION)) parts->owner.reset();
  if (!(RequestedInformation & GROUP_SECURITY_INFORMATION)) parts->group.reset();
  if (!(RequestedInformation & DACL_SECURITY_INFORMATION)) parts->dacl.reset();
  // The size is reported before the buffer check, so a first call with a null buffer learns
  // exactly how much to allocate.
  const auto bytes = plat::kernel::to_self_relative(*parts);
  *lpnLengthNeeded = static_cast<DWORD>(bytes.size());
  if (!pSecurityDescriptor || nLength < bytes.size()) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pSecurityDescriptor, bytes.data(), bytes.size());
  return TRUE;
}
