// An in-process server for the tests: one class whose objects answer IUnknown
// only, counted so that the test can see them go.
#include <atomic>
#include <new>

#include "objbase.h"

namespace {

// {6A1C3E55-0F3B-4C44-9E0B-1D7E2A9C4B10}
constexpr CLSID kClass = {0x6A1C3E55, 0x0F3B, 0x4C44, {0x9E, 0x0B, 0x1D, 0x7E, 0x2A, 0x9C, 0x4B, 0x10}};

// Counts the Objects alive in this module. The constructor raises it, the destructor lowers it,
// and TestLiveObjects reads it.
std::atomic<int> g_live{0};

class Object final : public IUnknown {
 public:
  Object() { ++g_live; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualGUID(riid, IID_IUnknown)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The object deletes itself when the last reference goes. The private destructor makes that the
  // only way to destroy it.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ~Object() { --g_live; }
  std::atomic<ULONG> refs_{1};
};

class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // g_factory is a static object that lives as long as the module, so AddRef and Release count
  // nothing and return fixed values.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Object;
    if (object == nullptr) return E_OUTOFMEMORY;
    // A new object starts with one reference. QueryInterface adds the caller's reference, and
    // Release drops the first one. If the query fails (any interface but IUnknown), the object is
    // deleted and *ppv stays null.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

// The entry point the loader looks up. Only kClass is served, through the one static factory.
extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!IsEqualGUID(rclsid, kClass)) {
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return g_factory.QueryInterface(riid, ppv);
}

extern "C" int TestLiveObjects() { return g_live.load(); }
