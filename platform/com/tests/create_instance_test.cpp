// Finding classes: the process's class table, then the registry's
// InprocServer32 and LocalServer32 registrations.
#include <gtest/gtest.h>

#include <thread>

#include "libloaderapi.h"
#include "objbase.h"
#include "plat/com/guid_text.h"
#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "plat/utf16.h"
#include "winreg.h"

namespace {

// {6A1C3E55-0F3B-4C44-9E0B-1D7E2A9C4B10}: the class of the test module.
constexpr CLSID kModuleClass = {0x6A1C3E55, 0x0F3B, 0x4C44, {0x9E, 0x0B, 0x1D, 0x7E, 0x2A, 0x9C, 0x4B, 0x10}};
// {0E5D2F61-7C1A-4B9E-8D3C-5A6B7C8D9E0F}: a class of the test's own.
constexpr CLSID kTableClass = {0x0E5D2F61, 0x7C1A, 0x4B9E, {0x8D, 0x3C, 0x5A, 0x6B, 0x7C, 0x8D, 0x9E, 0x0F}};

// A class factory that lives on the test's stack. Release never deletes it, so refs can be read
// after every call. refs starts at 1 for that owner, and created counts every CreateInstance call,
// including refused ones.
class CountedObject final : public IClassFactory {
 public:
  int refs = 1;
  int created = 0;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  // The factory hands out itself: enough to see which path creation took.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    ++created;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Handing out itself through QueryInterface adds a reference for the caller. Each successful
    // creation therefore raises refs until the caller releases the object.
    return QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Writes the path as the default (empty-named) value of Software\Classes\CLSID\{guid}\kind as
// REG_SZ. The byte range ends one unit past size(), so the terminating NUL is stored as well.
void RegisterServer(const CLSID& clsid, const char16_t* kind, const std::string& path) {
  const std::u16string key = u"Software\\Classes\\CLSID\\" + plat::com::format_guid(clsid) + u"\\" + kind;
  const std::u16string text = plat::to_utf16(path);
  std::vector<BYTE> data(reinterpret_cast<const BYTE*>(text.c_str()),
                         reinterpret_cast<const BYTE*>(text.c_str() + text.size() + 1));
  const auto op = plat::registry::Operation::set_value(key, u"", REG_SZ, data);
  ASSERT_EQ(plat::registry::write_batch({&op, 1}), ERROR_SUCCESS);
}

class CreateInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
  void TearDown() override { CoUninitialize(); }
  plat::testing::TempMachineRoot machine_;
};

TEST(CreateInstanceWithoutComTest, NeedsAnApartment) {
  std::thread([] {
    // p starts out non-null so the test shows that the refused call clears it. refs staying at 1
    // shows that the refused registration took no reference.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_ALL, IID_IUnknown, &p), CO_E_NOTINITIALIZED);
    EXPECT_EQ(p, nullptr);
    CountedObject object;
    DWORD cookie = 5;
    EXPECT_EQ(CoRegisterClassObject(kTableClass, &object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object.refs, 1);
  }).join();
}

TEST_F(CreateInstanceTest, TheClassTableIsAskedFirstInMatchingContexts) {
  CountedObject factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kTableClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(factory.refs, 2);  // the table holds one reference

  // The class is registered only as a local server. CLSCTX_ALL and CLSCTX_LOCAL_SERVER reach the
  // factory, while CLSCTX_INPROC_SERVER alone skips it and finds no registry entry.
  const struct {
    DWORD context;
    HRESULT expected;
  } cases[] = {
      {CLSCTX_ALL, S_OK},
      {CLSCTX_LOCAL_SERVER, S_OK},
      {CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},  // not registered for that context
  };
  for (const auto& c : cases) {
    IUnknown* p = nullptr;
    EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, c.context, IID_IUnknown, reinterpret_cast<void**>(&p)), c.expected)
        << c.context;
    if (p != nullptr) p->Release();
  }
  // Two of the three contexts reached the factory, so created is 2. Each returned object was
  // released, which brings refs back to 2.
  EXPECT_EQ(factory.created, 2);
  EXPECT_EQ(factory.refs, 2);

  // Revoking drops the table's reference. A cookie can be revoked only once, and afterwards the
  // class is unknown again.
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(factory.refs, 1);
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  IUnknown* p = nullptr;
  EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(CreateInstanceTest, ASingleUseRegistrationServesOnce) {
  CountedObject factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kTableClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE, &cookie), S_OK);
  IUnknown* p = nullptr;
  // A single-use registration serves one creation and then leaves the table. The second call finds
  // nothing, the table's reference is already gone (refs 1), and the cookie no longer revokes
  // anything.
  EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&p)), S_OK);
  p->Release();
  EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&p)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(factory.refs, 1);
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
}

TEST_F(CreateInstanceTest, AnInProcessServerIsLoadedFromItsRegisteredPath) {
  RegisterServer(kModuleClass, u"InprocServer32", COM_TEST_INPROC_SERVER);
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kModuleClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  ASSERT_NE(object, nullptr);
  // Loading the registered path again reaches the server's TestLiveObjects. The count of one while
  // object is held, and none after its release, shows that this is the module CoCreateInstance
  // used.
  HMODULE module = LoadLibraryW(plat::to_utf16(COM_TEST_INPROC_SERVER).c_str());
  ASSERT_NE(module, nullptr);
  auto live = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "TestLiveObjects")));
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live(), 1);
  object->Release();
  EXPECT_EQ(live(), 0);

  void* other = nullptr;
  // The server's objects answer IUnknown only, so a request for IClassFactory fails. The registry
  // holds only an InprocServer32 entry, so a local-server request finds no class.
  EXPECT_EQ(CoCreateInstance(kModuleClass, nullptr, CLSCTX_ALL, IID_IClassFactory, &other), E_NOINTERFACE);
  EXPECT_EQ(CoCreateInstance(kModuleClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &other), REGDB_E_CLASSNOTREG);
  FreeLibrary(module);
}

TEST_F(CreateInstanceTest, BrokenInProcessRegistrationsFailCleanly) {
  const struct {
    std::string path;
    HRESULT expected;
  } cases[] = {
      {COM_TEST_NO_ENTRY, CO_E_ERRORINDLL},
      {"/nonexistent/server.so", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
  };
  // Each path overwrites the same registration, so the loop tests one broken entry at a time. p
  // starts out non-null to show that every failure clears it.
  for (const auto& c : cases) {
    RegisterServer(kModuleClass, u"InprocServer32", c.path);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kModuleClass, nullptr, CLSCTX_ALL, IID_IUnknown, &p), c.expected) << c.path;
    EXPECT_EQ(p, nullptr);
  }
}

TEST_F(CreateInstanceTest, ALocalServerNeedsAProxyForTheInterface) {
  RegisterServer(kTableClass, u"LocalServer32", "/usr/bin/true");
  void* p = nullptr;
  // No proxy knows IClassFactory: the platform cannot hand it across.
  EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IClassFactory, &p), E_NOINTERFACE);
  // A null output pointer is answered with E_POINTER.
  EXPECT_EQ(CoCreateInstance(kTableClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IClassFactory, nullptr), E_POINTER);
}

}  // namespace
