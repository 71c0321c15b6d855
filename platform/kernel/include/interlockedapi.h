// Atomic operations on 32-bit and pointer-sized variables, each a full barrier.
#pragma once

#include "windef.h"

// Both return the previous value.
LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value);
PVOID WINAPI InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
// Both return the new value.
LONG WINAPI InterlockedIncrement(LONG volatile* Addend);
LONG WINAPI InterlockedDecrement(LONG volatile* Addend);
