// Critical sections: process-local recursive locks. The owning thread may enter
// again; it must leave as many times as it entered. A leave by a thread that
// does not own the section is ignored rather than corrupting the lock.
#pragma once

#include "windef.h"

// Storage for the lock; only the functions below look inside.
struct CRITICAL_SECTION {
  alignas(8) unsigned char Opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
