// Kept apart from the other string functions: the allocation a caller's
// out-of-memory handling hangs on, which a test program may supply itself.
#include <limits>

#include "oleauto.h"

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  std::size_t n = 0;
  while (psz[n] != 0) ++n;
  if (n > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(n));
}
