/*
 * Creates named events, mutexes and file mappings with an open DACL. Each creator makes an
 * OpenSecurity on the stack. Its constructor builds the DACL into a descriptor and checks that the
 * DACL is attached. Its destructor frees it through ReleaseSecurityDescriptorDacl after the create
 * call. So the DACL lives exactly as long as one create.
 */
#include "secured_object_factory.h"

#include "errhandlingapi.h"
#include "memoryapi.h"
#include "securitybaseapi.h"
#include "synchapi.h"
#include "winbase.h"

namespace {

constexpr DWORD kDenyDacAndOwner = WRITE_DAC | WRITE_OWNER;  // 0x000C0000
constexpr DWORD kEventOpenAccess = SYNCHRONIZE | EVENT_MODIFY_STATE;  // 0x00100002
constexpr DWORD kMutexOpenAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;  // 0x00100001

// The security attributes a creator hands to the system: the open descriptor
// when it was built whole, else none (the system's default security), so a
// half-built descriptor never reaches the system.
class OpenSecurity {
 public:
  OpenSecurity(SecuredObjectFactory& factory, bool omitDeny, BOOL inheritHandle) : factory_(factory) {
    SecuredObjectFactory::BuildOpenSecurityDescriptor(&descriptor_, omitDeny);
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // The attributes are used only when a non-null DACL is present; otherwise attributes() gives
    // null.
    const bool built = GetSecurityDescriptorDacl(&descriptor_, &present, &dacl, &defaulted) && present && dacl;
    attributes_ = {sizeof(SECURITY_ATTRIBUTES), &descriptor_, inheritHandle};
    use_attributes_ = built;
  }
  // Runs after the create call has used the descriptor, releasing the DACL whether or not it was
  // attached.
  ~OpenSecurity() { factory_.ReleaseSecurityDescriptorDacl(&descriptor_); }
  OpenSecurity(const OpenSecurity&) = delete;
  OpenSecurity& operator=(const OpenSecurity&) = delete;

  // Null here lets the create call use the system's default security.
  LPSECURITY_ATTRIBUTES attributes() { return use_attributes_ ? &attributes_ : nullptr; }

 private:
  SecuredObjectFactory& factory_;
  SECURITY_DESCRIPTOR descriptor_{};  // revision 0 until built: reads as no descriptor
  SECURITY_ATTRIBUTES attributes_{};
  bool use_attributes_ = false;
};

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

void SecuredObjectFactory::BuildOpenSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, bool omitDeny) {
  if (!descriptor) return;
  SID_IDENTIFIER_AUTHORITY world_authority = SECURITY_WORLD_SID_AUTHORITY;
  AllocatedSid world;
  // The World SID, with its single subauthority, freed by AllocatedSid when this function returns.
  if (!AllocateAndInitializeSid(&world_authority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &world.sid)) return;
  // Each ACE needs 8 bytes of header and mask plus the SID, and the ACL header needs 8 more, so 2
  // * SID + 24 fits within this size.
  const DWORD size = 2 * GetLengthSid(world.sid) + 32;
  auto* dacl = static_cast<PACL>(LocalAlloc(LMEM_ZEROINIT, size));
  if (!dacl) return;
  // The deny ACE must come before the allow ACE because ACEs are checked in order, so denying
  // WRITE_DAC and WRITE_OWNER first overrides the GENERIC_ALL that follows. A failure at any step
  // stops the chain.
  const bool attached = InitializeAcl(dacl, size, ACL_REVISION) &&
                        (omitDeny || AddAccessDeniedAce(dacl, ACL_REVISION, kDenyDacAndOwner, world.sid)) &&
                        AddAccessAllowedAce(dacl, ACL_REVISION, GENERIC_ALL, world.sid) &&
                        InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                        SetSecurityDescriptorDacl(descriptor, TRUE, dacl, FALSE);
  // On success the descriptor now points at the DACL, and ReleaseSecurityDescriptorDacl frees it
  // later.
  if (!attached) LocalFree(dacl);
}

void SecuredObjectFactory::ReleaseSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor) {
  if (!descriptor) return;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  // Only a DACL attached by the caller is freed; a defaulted one is left alone.
  if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present && !defaulted && dacl) {
    LocalFree(dacl);
    // Detached, so that a second release frees nothing and the descriptor
    // cannot pass the freed DACL (or a null DACL, which grants everyone
    // everything) to the system afterwards.
    SetSecurityDescriptorDacl(descriptor, FALSE, nullptr, FALSE);
    descriptor->Dacl = nullptr;
  }
}

HANDLE SecuredObjectFactory::CreateSecuredEvent(BOOL manualReset, BOOL initialState, LPCWSTR name,
                                                BOOL inheritHandle) {
  OpenSecurity security(*this, false, inheritHandle);
  HANDLE event = CreateEventW(security.attributes(), manualReset, initialState, name);
  // Creation can fail when the object exists and full access is refused; the fallback asks only
  // for the rights needed to wait and signal.
  if (!event) event = OpenEventW(kEventOpenAccess, inheritHandle, name);
  return event;
}

HANDLE SecuredObjectFactory::CreateSecuredMutex(BOOL initialOwner, LPCWSTR name, BOOL inheritHandle) {
  OpenSecurity security(*this, false, inheritHandle);
  HANDLE mutex = CreateMutexW(security.attributes(), initialOwner, name);
  if (!mutex) mutex = OpenMutexW(kMutexOpenAccess, inheritHandle, name);
  return mutex;
}

HANDLE SecuredObjectFactory::CreateSecuredFileMapping(HANDLE file, DWORD protection, DWORD maximumSizeHigh,
                                                      DWORD maximumSizeLow, LPCWSTR name, BOOL inheritHandle) {
  DWORD error = 0;
  HANDLE mapping = nullptr;
  {
    // The deny ACE is left out for file mappings.
    OpenSecurity security(*this, true, inheritHandle);
    mapping = CreateFileMappingW(file, security.attributes(), protection, maximumSizeHigh, maximumSizeLow, name);
    // Captured before the destructor runs, because freeing the DACL may change the last error.
    error = GetLastError();
  }  // the DACL is released here
  SetLastError(error);
  return mapping;
}
