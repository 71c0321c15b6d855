// File mappings backed by the object's file: the mapped bytes follow the
// header from a page boundary on, so every process maps the same pages.
#include <sys/mman.h>

#include <map>
#include <mutex>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "memoryapi.h"
#include "named_object.h"
#include "plat/kernel/error_codes.h"
#include "winerror.h"

namespace {

using plat::kernel::NamedObject;
using plat::kernel::ObjectType;

// Offsets into a mapping must be multiples of this; for example 131072 passes and 4096 fails with
// ERROR_MAPPED_ALIGNMENT.
constexpr std::uint64_t kAllocationGranularity = 65536;

// The process's mapped views; a view keeps its mapping alive after its
// handle is closed.
struct View {
  std::size_t length;
  // Holds the mapping object, and with it the file descriptor mmap used, until the view is
  // unmapped.
  std::shared_ptr<NamedObject> mapping;
};

struct Views {
  std::mutex lock;
  // Keyed by the address mmap returned, the only address UnmapViewOfFile accepts.
  std::map<const void*, View> by_base;
};

Views& views() {
  static Views* instance = new Views;  // views may outlive static destruction
  return *instance;
}

// Sets the last error and returns null, so handle- and pointer-returning functions can fail in one
// statement.
HANDLE fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return nullptr;
}

}  // namespace

HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                                 DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  // Only mappings not backed by a file handle are made; any real file handle is refused.
  if (hFile != INVALID_HANDLE_VALUE) return fail(ERROR_INVALID_HANDLE);
  // The low byte holds the page protection; higher flag bits are ignored.
  const DWORD protection = flProtect & 0xFF;
  if (protection != PAGE_READONLY && protection != PAGE_READWRITE) return fail(ERROR_INVALID_PARAMETER);
  // For example high 1 and low 0x1000 give 0x100001000 bytes.
  const std::uint64_t size = (std::uint64_t{dwMaximumSizeHigh} << 32) | dwMaximumSizeLow;
  if (size == 0) return fail(ERROR_INVALID_PARAMETER);
  plat::kernel::NewObject request{ObjectType::Section, {}, size, protection == PAGE_READONLY};
  bool created = false;
  // create_object leaves ERROR_ALREADY_EXISTS as the last error when the name already names a live
  // mapping.
  return plat::kernel::create_object(request, lpFileMappingAttributes, lpName, SECTION_ALL_ACCESS, &created);
}

HANDLE WINAPI OpenFileMappingW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  return plat::kernel::open_object(ObjectType::Section, dwDesiredAccess, lpName);
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  ACCESS_MASK granted = 0;
  auto mapping = plat::kernel::lookup_object<NamedObject>(hFileMappingObject, ObjectType::Section, &granted);
  if (!mapping) return fail(ERROR_INVALID_HANDLE);
  const bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  // Write access implies read; FILE_MAP_COPY alone maps read-only.
  const bool read = write || (dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_COPY)) != 0;
  if (!read) return fail(ERROR_INVALID_PARAMETER);
  // Writing needs SECTION_MAP_WRITE on the handle and a mapping not created read-only; every view
  // needs SECTION_MAP_READ.
  if ((write && (!(granted & SECTION_MAP_WRITE) || mapping->read_only())) || !(granted & SECTION_MAP_READ))
    return fail(ERROR_ACCESS_DENIED);
  const std::uint64_t offset = (std::uint64_t{dwFileOffsetHigh} << 32) | dwFileOffsetLow;
  if (offset % kAllocationGranularity != 0) return fail(ERROR_MAPPED_ALIGNMENT);
  // An offset at or past the end is refused, so the length computed next is never zero.
  if (offset >= mapping->data_size()) return fail(ERROR_INVALID_PARAMETER);
  // Zero bytes means the rest: with 200000 data bytes and offset 131072, 68928 bytes are mapped.
  const std::uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : mapping->data_size() - offset;
  if (length > mapping->data_size() - offset) return fail(ERROR_INVALID_PARAMETER);
  // data_offset is page-aligned and offset a multiple of 65536, so the file offset mmap gets is
  // page-aligned; MAP_SHARED lets every process see the same bytes.
  void* base = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, mapping->fd(),
                    static_cast<off_t>(mapping->data_offset() + offset));
  if (base == MAP_FAILED) return fail(ERROR_NOT_ENOUGH_MEMORY);
  Views& v = views();
  std::lock_guard guard(v.lock);
  v.by_base.emplace(base, View{static_cast<std::size_t>(length), std::move(mapping)});
  return base;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  // The view is destroyed only at return, after munmap and outside the lock, so releasing the last
  // mapping reference never runs its destructor under the lock.
  View view;
  {
    Views& v = views();
    std::lock_guard guard(v.lock);
    auto it = v.by_base.find(lpBaseAddress);
    if (it == v.by_base.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    v.by_base.erase(it);
  }
  munmap(const_cast<void*>(lpBaseAddress), view.length);
  return TRUE;
}
