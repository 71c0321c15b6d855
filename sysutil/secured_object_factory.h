// Named events, mutexes and file mappings with a security descriptor that
// lets every account open them: the DACL allows World GENERIC_ALL, and for
// events and mutexes first denies World WRITE_DAC | WRITE_OWNER. When an
// event or mutex cannot be created (it exists and full access is refused) the
// existing one is opened with SYNCHRONIZE and the modify-state right.
#pragma once

#include "minwinbase.h"

class SecuredObjectFactory {
 public:
  SecuredObjectFactory() = default;
  virtual ~SecuredObjectFactory() = default;

  // Fills a caller's absolute descriptor with the open DACL (a zero-filled
  // local allocation that the descriptor then owns). Reports nothing; on a
  // failure the descriptor has no DACL attached.
  static void BuildOpenSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, bool omitDeny);
  // Frees a DACL that is present, not defaulted and not null.
  void ReleaseSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor);

  HANDLE CreateSecuredEvent(BOOL manualReset, BOOL initialState, LPCWSTR name, BOOL inheritHandle);
  HANDLE CreateSecuredMutex(BOOL initialOwner, LPCWSTR name, BOOL inheritHandle);
  // The last error on return is the one CreateFileMappingW left, so
  // ERROR_ALREADY_EXISTS tells an existing mapping. No fallback open.
  HANDLE CreateSecuredFileMapping(HANDLE file, DWORD protection, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                                  LPCWSTR name, BOOL inheritHandle);
};
