// Which registry data the driver-utility binding accepts as its library path.
#pragma once

#include <span>

#include <windef.h>

// The largest path data read: 260 UTF-16 units including the terminator.
constexpr DWORD kLibraryPathMaxBytes = 520;

// True for REG_SZ or REG_EXPAND_SZ data of an even byte count, at most
// kLibraryPathMaxBytes, whose last UTF-16 unit is NUL. Empty data has no
// terminator and so no path: it is refused.
bool IsUsableLibraryPath(DWORD type, std::span<const BYTE> data);
