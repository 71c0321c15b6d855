// The process's class table: class objects registered by this process, found
// by CoCreateInstance before anything in the registry.
#include "plat/com/class_table.h"

#include <mutex>
#include <vector>

#include "objbase.h"
#include "plat/com/apartment.h"

namespace plat::com {
namespace {

struct Entry {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;
  DWORD context;
  DWORD flags;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;
  DWORD next_cookie = 1;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

IUnknown* find_class_object(const CLSID& clsid, DWORD context) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
    if (IsEqualGUID(it->clsid, clsid) && (it->context & context) != 0) {
      IUnknown* object = it->object;
      object->AddRef();
      // A single-use registration serves one creation only.
      if (it->flags == REGCLS_SINGLEUSE) {
        object->Release();  // the table's own reference; the caller keeps one
        t.entries.erase(it);
      }
      return object;
    }
  }
  return nullptr;
}

}  // namespace plat::com

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister) {
  if (pUnk == nullptr || lpdwRegister == nullptr) return E_INVALIDARG;
  *lpdwRegister = 0;
  if (!plat::com::apartment_initialized()) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & CLSCTX_ALL) == 0) return E_INVALIDARG;
  auto& t = plat::com::table();
  std::lock_guard lock(t.mutex);
  pUnk->AddRef();
  const DWORD cookie = t.next_cookie++;
  t.entries.push_back({cookie, rclsid, pUnk, dwClsContext, flags & ~static_cast<DWORD>(REGCLS_SUSPENDED)});
  *lpdwRegister = cookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* object = nullptr;
  {
    auto& t = plat::com::table();
    std::lock_guard lock(t.mutex);
    for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
      if (it->cookie == dwRegister) {
        object = it->object;
        t.entries.erase(it);
        break;
      }
    }
  }
  if (object == nullptr) return E_INVALIDARG;
  // Released outside the lock: the object's destructor may register or revoke.
  object->Release();
  return S_OK;
}
