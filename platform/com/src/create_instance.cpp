// Object creation: the process's class table, then the class registration.
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "objbase.h"
#include "plat/com/apartment.h"
#include "plat/com/channel.h"
#include "plat/com/class_table.h"
#include "plat/com/guid_text.h"
#include "plat/com/marshal.h"
#include "winreg.h"

namespace {

// The path is under HKEY_LOCAL_MACHINE and is keyed by the CLSID in the upper-case braced form
// that format_guid produces.
std::u16string class_key(REFCLSID clsid) { return u"Software\\Classes\\CLSID\\" + plat::com::format_guid(clsid); }

// The default value of a server subkey, when it is a non-empty string.
std::optional<std::u16string> server_path(REFCLSID clsid, const char16_t* server_kind) {
  const std::u16string path = class_key(clsid) + u"\\" + server_kind;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::u16string> result;
  // The first query asks only for the size in bytes; less than one character's worth counts as no
  // usable string.
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size >= sizeof(WCHAR)) {
    std::u16string text(size / sizeof(WCHAR), u'\0');
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) ==
        ERROR_SUCCESS) {
      // The second query may report a smaller size, so the text is trimmed to it; trailing NULs
      // are then dropped, and a value holding only NULs counts as absent.
      text.resize(size / sizeof(WCHAR));
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      if (!text.empty()) result = std::move(text);
    }
  }
  RegCloseKey(key);
  return result;
}


// In-process servers stay loaded until the process ends: nothing here asks a
// server whether it can be unloaded, so unloading could pull code from under a
// live object.
HRESULT inproc_class_object(const std::u16string& path, REFCLSID clsid, REFIID riid, void** ppv) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return HRESULT_FROM_WIN32(static_cast<LONG>(GetLastError()));
  // The export's real type is known only by name; go through void* as dlsym does.
  auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (entry == nullptr) {
    // Without the export the library is of no use, so it is freed; on success the module stays
    // loaded, as the note above explains.
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  return entry(clsid, riid, ppv);
}

HRESULT create_from_factory(IUnknown* object, IUnknown* outer, REFIID riid, void** ppv) {
  IClassFactory* factory = nullptr;
  HRESULT hr = object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
  // A QueryInterface that succeeds yet leaves the pointer null is answered as E_NOINTERFACE.
  if (FAILED(hr) || factory == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = factory->CreateInstance(outer, riid, ppv);
  factory->Release();
  return hr;
}

HRESULT create_local(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv) {
  // The outer unknown would live in this process while the object lives in the server, so
  // aggregation is refused.
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The proxy is looked up before connecting, so an interface with no registered marshaller fails
  // without contacting the server.
  const plat::com::ProxyFactory proxy = plat::com::find_proxy(riid);
  if (proxy == nullptr) return E_NOINTERFACE;
  std::shared_ptr<plat::com::Channel> channel;
  const HRESULT hr = plat::com::Channel::open(plat::com::local_server_socket(clsid), clsid, riid, channel);
  if (FAILED(hr)) return hr;
  return proxy(std::move(channel), riid, ppv);
}

}  // namespace

// Looks in the process's class table, then for an in-process server in the registry; local servers
// are not tried, so a request that reaches neither answers REGDB_E_CLASSNOTREG.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID /*pvReserved*/, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if (!plat::com::apartment_initialized()) return CO_E_NOTINITIALIZED;
  // find_class_object returns its own reference, which is released once QueryInterface has added
  // the caller's.
  if (IUnknown* object = plat::com::find_class_object(rclsid, dwClsContext)) {
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  if (dwClsContext & CLSCTX_INPROC_SERVER) {
    if (auto path = server_path(rclsid, u"InprocServer32")) return inproc_class_object(*path, rclsid, riid, ppv);
  }
  return REGDB_E_CLASSNOTREG;
}

// Tries the class table, then InprocServer32, then LocalServer32; the LocalServer32 value only has
// to be present, because the server is reached through its socket and not through that path.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!plat::com::apartment_initialized()) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & CLSCTX_ALL) == 0) return E_INVALIDARG;

  if (IUnknown* object = plat::com::find_class_object(rclsid, dwClsContext)) {
    const HRESULT hr = create_from_factory(object, pUnkOuter, riid, ppv);
    object->Release();
    return hr;
  }
  if (dwClsContext & CLSCTX_INPROC_SERVER) {
    if (auto path = server_path(rclsid, u"InprocServer32")) {
      IUnknown* object = nullptr;
      // A registered in-process server that fails to load returns its error at once, without
      // falling back to a local server.
      HRESULT hr = inproc_class_object(*path, rclsid, IID_IClassFactory, reinterpret_cast<void**>(&object));
      if (FAILED(hr)) return hr;
      hr = create_from_factory(object, pUnkOuter, riid, ppv);
      object->Release();
      return hr;
    }
  }
  if (dwClsContext & CLSCTX_LOCAL_SERVER) {
    if (server_path(rclsid, u"LocalServer32")) return create_local(rclsid, pUnkOuter, riid, ppv);
  }
  return REGDB_E_CLASSNOTREG;
}

// A zero-byte request still gets a distinct non-null block.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void CoTaskMemFree(LPVOID pv) { std::free(pv); }
