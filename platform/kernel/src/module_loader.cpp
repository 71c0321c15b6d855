#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "plat/utf16.h"
#include "winerror.h"

namespace {

// Handles this process got from the loader, with the number of loads each one
// stands for. The loader must never see a handle it did not give out: dlsym or
// dlclose on a stale pointer is undefined behaviour, not an error code.
class ModuleTable {
 public:
  void add(void* handle) {
    std::lock_guard lock(mutex_);
    ++loads_[handle];
  }

  bool contains(void* handle) {
    std::lock_guard lock(mutex_);
    return loads_.count(handle) != 0;
  }

  // Forgets one load of `handle`; false when there was none to forget.
  bool release(void* handle) {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(handle);
    if (it == loads_.end()) return false;
    if (--it->second == 0) loads_.erase(it);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<void*, unsigned> loads_;
};

// Never destroyed: exit-time handlers registered before the first load may
// still free libraries after static destructors have begun.
ModuleTable& modules() {
  static ModuleTable* const table = new ModuleTable;
  return *table;
}

void* main_program() {
  static void* const handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

bool is_known(void* handle) { return handle != nullptr && (handle == main_program() || modules().contains(handle)); }

std::string executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string module_path(void* handle) {
  if (handle == main_program()) return executable_path();
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
  std::string name = map->l_name;
  if (name.empty()) return executable_path();
  std::error_code error;
  auto absolute = std::filesystem::weakly_canonical(name, error);
  return error ? name : absolute.string();
}

}  // namespace

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  if (lpLibFileName == nullptr || lpLibFileName[0] == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string path = plat::to_utf8(std::u16string_view(lpLibFileName));
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  modules().add(handle);
  return static_cast<HMODULE>(handle);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  void* handle = hLibModule;
  if (handle != nullptr && handle == main_program()) return TRUE;
  if (handle == nullptr || !modules().release(handle)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  // Outside the table's lock: the library's destructors may load or free others.
  dlclose(handle);
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  void* handle = hModule;
  if (!is_known(handle)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Exports are looked up by name only; an ordinal cannot name anything here.
  if (lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(handle, lpProcName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(main_program());
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  void* handle = hModule == nullptr ? main_program() : static_cast<void*>(hModule);
  if (!is_known(handle)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::u16string path = plat::to_utf16(module_path(handle));
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (lpFilename == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (path.size() < nSize) {
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = u'\0';
    return static_cast<DWORD>(path.size());
  }
  path.copy(lpFilename, nSize - 1);
  lpFilename[nSize - 1] = u'\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}
