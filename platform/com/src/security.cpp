// Process-wide security is set once. Local servers check their callers' Unix
// credentials themselves, so the levels are accepted and kept, not enforced.
#include <atomic>

#include "objbase.h"
#include "plat/com/apartment.h"

namespace {

std::atomic<bool> g_security_set{false};

bool known_authn_level(DWORD level) { return level <= RPC_C_AUTHN_LEVEL_PKT_PRIVACY; }
bool known_imp_level(DWORD level) { return level <= RPC_C_IMP_LEVEL_DELEGATE; }

}  // namespace

HRESULT CoInitializeSecurity(void* /*pSecDesc*/, LONG cAuthSvc, SOLE_AUTHENTICATION_SERVICE* asAuthSvc,
                             void* /*pReserved1*/, DWORD dwAuthnLevel, DWORD dwImpLevel, void* /*pAuthList*/,
                             DWORD /*dwCapabilities*/, void* /*pReserved3*/) {
  if (!plat::com::apartment_initialized()) return CO_E_NOTINITIALIZED;
  if (cAuthSvc < -1 || (cAuthSvc > 0 && asAuthSvc == nullptr)) return E_INVALIDARG;
  if (!known_authn_level(dwAuthnLevel) || !known_imp_level(dwImpLevel)) return E_INVALIDARG;
  bool expected = false;
  if (!g_security_set.compare_exchange_strong(expected, true)) return RPC_E_TOO_LATE;
  return S_OK;
}
