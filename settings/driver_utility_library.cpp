#include "driver_utility_library.h"

#include <libloaderapi.h>
#include <winreg.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "critical_section_lock.h"
#include "library_path_rule.h"

namespace {

constexpr const WCHAR* kSharedDllsKey = u"Software\\Korvane Corporation\\Shared Info\\Shared Dlls";
constexpr const WCHAR* kLibraryValue = u"KrvUtils.dll";

// Everything the binding shares across the process, in one place. Built during
// static initialisation, before any caller can exist; the exit-time teardown is
// registered later and so runs before these locks are destroyed.
struct BindingState {
  CriticalSectionLock instanceLock;
  CriticalSectionLock countLock;
  // Published only once fully bound and unpublished before unbinding, so an
  // unlocked reader sees null or a complete binding.
  std::atomic<DriverUtilityLibrary*> instance{nullptr};
  LONG clientCount = 0;
  std::atomic<bool> exitRegistered{false};
};

BindingState state;

void TeardownAtExit() { DriverUtilityLibrary::Teardown(); }

// A plain read first: once registered, GetInstance writes nothing shared.
void RegisterExitTeardownOnce() {
  if (state.exitRegistered.load(std::memory_order_acquire)) return;
  if (!state.exitRegistered.exchange(true, std::memory_order_acq_rel)) std::atexit(TeardownAtExit);
}

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHolder = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

template <typename Proc>
Proc Resolve(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

DriverUtilityLibrary::~DriverUtilityLibrary() { Unbind(); }

bool DriverUtilityLibrary::Bind() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  KeyHolder key(opened);

  // Zero-filled and one unit larger than the data may be, so the path handed
  // to the loader is always terminated within the buffer.
  WCHAR path[kLibraryPathMaxBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = REG_NONE;
  DWORD size = kLibraryPathMaxBytes;
  if (RegQueryValueExW(key.get(), kLibraryValue, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  if (size > kLibraryPathMaxBytes ||
      !IsUsableLibraryPath(type, std::span(reinterpret_cast<const BYTE*>(path), size))) {
    return false;
  }

  // Only an absolute path names one file: a bare or relative name would let the
  // loader pick a library of that name from LD_LIBRARY_PATH or the working
  // directory of whoever runs the applet.
  if (path[0] != u'/') return false;
  // The path is used exactly as stored: REG_EXPAND_SZ is not expanded.
  module = LoadLibraryW(path);
  if (module == nullptr) return false;

  isSupportedFunction = Resolve<IsSupportedFunctionProc>(module, "KuIsSupportedFunction");
  if (isSupportedFunction == nullptr) return false;
  callDriver = Resolve<CallDriverProc>(module, "KuCallDriver");
  if (callDriver == nullptr) return false;
  auto addRef = Resolve<ReferenceProc>(module, "AddRef");
  if (addRef == nullptr) return false;
  removeRef = Resolve<ReferenceProc>(module, "RemoveRef");
  if (removeRef == nullptr) return false;

  addRef();
  return true;
}

void DriverUtilityLibrary::Unbind() {
  if (removeRef != nullptr) removeRef();
  if (module != nullptr) {
    FreeLibrary(module);
    module = nullptr;
  }
  isSupportedFunction = nullptr;
  callDriver = nullptr;
  removeRef = nullptr;
}

DriverUtilityLibrary* DriverUtilityLibrary::GetInstance() {
  RegisterExitTeardownOnce();
  if (auto* bound = state.instance.load(std::memory_order_acquire)) return bound;

  CriticalSectionScope hold(state.instanceLock);
  if (state.instance.load(std::memory_order_acquire) == nullptr) {
    std::unique_ptr<DriverUtilityLibrary> candidate(new (std::nothrow) DriverUtilityLibrary);
    if (candidate && candidate->Bind()) {
      state.instance.store(candidate.release(), std::memory_order_release);
    }
    // A failed candidate is unbound by its destructor here.
  }
  return state.instance.load(std::memory_order_acquire);
}

void DriverUtilityLibrary::Teardown() {
  if (state.instance.load(std::memory_order_acquire) == nullptr) return;

  CriticalSectionScope hold(state.instanceLock);
  std::unique_ptr<DriverUtilityLibrary> bound(state.instance.exchange(nullptr, std::memory_order_acq_rel));
  if (bound) bound->Unbind();
}

void DriverUtilityLibrary::AddReference() {
  CriticalSectionScope hold(state.countLock);
  ++state.clientCount;
}

void DriverUtilityLibrary::ReleaseReference() {
  CriticalSectionScope hold(state.countLock);
  if (--state.clientCount == 0) Teardown();
}

INT DriverUtilityLibrary::IsSupportedFunction(FunctionQuery* query) const {
  return isSupportedFunction != nullptr ? isSupportedFunction(query) : 0;
}

INT DriverUtilityLibrary::CallDriver(INT first, INT second) const {
  return callDriver != nullptr ? callDriver(first, second) : 0;
}
