// A registry key holder whose keys are always below HKEY_LOCAL_MACHINE.
#pragma once

#include "registry_key.h"

class LocalMachineKey : public RegistryKey {
 public:
  LocalMachineKey() = default;
  virtual ~LocalMachineKey();

  LONG Open(LPCWSTR path, REGSAM access);
};
