// The process's class table, as CoCreateInstance consults it.
#pragma once

#include "objbase.h"

namespace plat::com {

// The class object registered for `clsid` in one of the `context` bits, with a
// reference for the caller; null when there is none.
IUnknown* find_class_object(const CLSID& clsid, DWORD context);

}  // namespace plat::com
