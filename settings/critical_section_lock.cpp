/*
 * Each member calls the matching platform critical-section function on the one section the object
 * owns.
 */
#include "critical_section_lock.h"

CriticalSectionLock::CriticalSectionLock() { InitializeCriticalSection(&section_); }

CriticalSectionLock::~CriticalSectionLock() { DeleteCriticalSection(&section_); }

void CriticalSectionLock::Enter() { EnterCriticalSection(&section_); }

void CriticalSectionLock::Leave() { LeaveCriticalSection(&section_); }
