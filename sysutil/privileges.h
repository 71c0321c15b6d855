// Privileges of an access token (by default the process's own), named by
// their system names. A token passed in is never closed.
#pragma once

#include "windef.h"

// Whether the privilege is in the token's list, enabled or not.
bool HasPrivilege(HANDLE token, LPCWSTR name);
// Enables or disables the privilege; true when the adjustment call succeeded
// (also for a privilege the token does not hold). *wasEnabled, when given,
// receives the state before the call. A null name fails with
// ERROR_INVALID_PARAMETER and leaves *wasEnabled alone.
bool SetPrivilege(HANDLE token, LPCWSTR name, bool enable, bool* wasEnabled);
// 0 for a null out pointer; else stores HasPrivilege(token, "SeTcbPrivilege")
// as 1 or 0 and returns 1.
int CheckTcbPrivilege(int* present, HANDLE token = nullptr);
bool HasTcbPrivilege(HANDLE token = nullptr);
