// The event service's COM interface, as its clients and the service see it.
#pragma once

#include "oaidl.h"
#include "unknwn.h"

// {301AB3CF-48BA-4234-9D63-3378BE356C6C}
constexpr CLSID CLSID_EventService = {0x301AB3CF, 0x48BA, 0x4234, {0x9D, 0x63, 0x33, 0x78, 0xBE, 0x35, 0x6C, 0x6C}};
// {4328A3A7-1426-4C02-A879-85D304CF026B}. Defined with its proxy and stub, so
// that a program naming the interface also carries its marshalling.
extern const IID IID_IEventService;

// Table entries 3, 4 and 6 to 28 are kept for the service's other clients; they
// answer E_NOTIMPL.
struct IEventService : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  // Entry 5.
  virtual HRESULT STDMETHODCALLTYPE RegisterClient(BSTR clientName, ULONG flags, VARIANT context, LONG reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved13() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved14() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved15() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved16() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved17() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved19() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved20() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved21() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved22() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved23() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved24() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved25() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved26() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved27() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved28() = 0;
  // Entry 29. featureId, featureName, arg3, arg4, command, arg6, arg7 and data
  // are in; result, resultText and resultData out.
  virtual HRESULT STDMETHODCALLTYPE CallFeature(LONG* featureId, BSTR featureName, LONG arg3, LONG arg4,
                                                LONG command, LONG arg6, LONG arg7, VARIANT data, LONG* result,
                                                BSTR* resultText, VARIANT* resultData) = 0;

 protected:
  ~IEventService() = default;
};

// Method indexes in the table, as the proxy and stub number them.
constexpr ULONG kEventServiceRegisterClient = 5;
constexpr ULONG kEventServiceCallFeature = 29;
constexpr ULONG kEventServiceMethodCount = 30;
