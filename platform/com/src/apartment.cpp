// Apartments are per thread: a count of initialisations and the model chosen by
// the first one. Calls are never marshalled between threads here, so the model
// only decides the answers of further initialisations.
#include "ole2.h"
#include "plat/com/apartment.h"

namespace {

struct Apartment {
  int count = 0;
  bool multithreaded = false;
  int ole_count = 0;
};

thread_local Apartment t_apartment;

}  // namespace

namespace plat::com {

bool apartment_initialized() { return t_apartment.count > 0; }

}  // namespace plat::com

HRESULT CoInitializeEx(LPVOID /*pvReserved*/, DWORD dwCoInit) {
  const bool multithreaded = (dwCoInit & COINIT_APARTMENTTHREADED) == 0;
  Apartment& a = t_apartment;
  if (a.count > 0) {
    if (a.multithreaded != multithreaded) return RPC_E_CHANGED_MODE;
    ++a.count;
    return S_FALSE;
  }
  a.count = 1;
  a.multithreaded = multithreaded;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (t_apartment.count > 0) --t_apartment.count;
}

HRESULT OleInitialize(LPVOID /*pvReserved*/) {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  ++t_apartment.ole_count;
  return t_apartment.ole_count == 1 && hr == S_OK ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (t_apartment.ole_count == 0) return;
  --t_apartment.ole_count;
  CoUninitialize();
}
