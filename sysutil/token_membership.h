// Is the user of an access token (by default the process's own) an enabled
// member of a built-in group? Results: 1 when the test could be made (and
// *isMember says the answer), 0 when it could not. A token passed in is never
// closed. The platform snapshot is a parameter so the answers for another
// platform can be asked for; it defaults to the running system's.
#pragma once

#include "os_version.h"
#include "windef.h"

constexpr DWORD kAdministratorsRid = 544;
constexpr DWORD kPowerUsersRid = 547;

int CheckGroupMembership(DWORD rid, BOOL* isMember, HANDLE token = nullptr,
                         const OsVersionSnapshot& os = CurrentOsVersion());
int CheckAdministratorsMember(BOOL* isMember, HANDLE token = nullptr,
                              const OsVersionSnapshot& os = CurrentOsVersion());
int CheckPowerUsersMember(BOOL* isMember, HANDLE token = nullptr, const OsVersionSnapshot& os = CurrentOsVersion());
// Only ever sets *isMember to 1; callers clear it first.
int CheckAdministratorsOrPowerUsersMember(BOOL* isMember, HANDLE token = nullptr,
                                          const OsVersionSnapshot& os = CurrentOsVersion());

// 1 when the test cannot be made, else the membership.
int IsAdministrator(HANDLE token = nullptr, const OsVersionSnapshot& os = CurrentOsVersion());
int IsPowerUser(HANDLE token = nullptr, const OsVersionSnapshot& os = CurrentOsVersion());
int IsAdministratorOrPowerUser(HANDLE token = nullptr, const OsVersionSnapshot& os = CurrentOsVersion());
