// Local and global blocks are plain heap blocks: the fixed kind is the only
// kind the system asks for, and its handle is its address.
#include <cstdlib>
#include <cstring>

#include "errhandlingapi.h"
#include "winbase.h"
#include "winerror.h"

namespace {

void* allocate(UINT flags, UINT zero_flag, SIZE_T bytes) {
  if ((flags & ~zero_flag) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* block = (flags & zero_flag) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

}  // namespace

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return allocate(uFlags, LMEM_ZEROINIT, uBytes); }

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return allocate(uFlags, GMEM_ZEROINIT, dwBytes); }

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  std::free(hMem);
  return nullptr;
}
