/*
 * Opens registry keys only relative to HKEY_LOCAL_MACHINE.
 */
#include "local_machine_key.h"

LocalMachineKey::~LocalMachineKey() { Close(); }

LONG LocalMachineKey::Open(LPCWSTR path, REGSAM access) { return RegistryKey::Open(HKEY_LOCAL_MACHINE, path, access); }
