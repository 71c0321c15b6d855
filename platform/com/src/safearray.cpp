// Arrays are one allocation for the descriptor (preceded by the element type)
// and one for the data. Only plain value elements are supported: arrays of
// strings, variants or interfaces would need per-element cleanup nobody asks for.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "oleauto.h"

namespace {

// The element type travels in front of the descriptor, as FADF_HAVEVARTYPE says.
struct alignas(std::max_align_t) Prefix {
  VARTYPE vt;
};
// Padding Prefix to max_align_t keeps the descriptor that follows it as aligned as the block
// calloc returns.
constexpr std::size_t kPrefixSize = sizeof(Prefix);

// Bytes per element for the supported plain value types; 0 marks an unsupported type, which
// SafeArrayCreate refuses.
ULONG element_size(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
      return 8;
    default:
      return 0;
  }
}

// Steps back from a descriptor to the Prefix allocated in front of it; this holds only for arrays
// made by SafeArrayCreate.
Prefix* prefix_of(SAFEARRAY* psa) {
  return reinterpret_cast<Prefix*>(reinterpret_cast<std::byte*>(psa) - kPrefixSize);
}

// Bounds are stored last dimension first; dimension 1 is the leftmost.
SAFEARRAYBOUND& bound(SAFEARRAY* psa, UINT nDim) { return psa->rgsabound[psa->cDims - nDim]; }

// Multiplies the dimension sizes, failing when the product would pass UINT32_MAX: bounds of 70000
// and 70000 fail, and a 0 anywhere gives 0.
bool element_count(UINT cDims, const SAFEARRAYBOUND* bounds, std::size_t& count) {
  count = 1;
  for (UINT i = 0; i < cDims; ++i) {
    const std::size_t n = bounds[i].cElements;
    if (n != 0 && count > std::numeric_limits<std::uint32_t>::max() / n) return false;
    count *= n;
  }
  return true;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  const ULONG size = element_size(vt);
  // cDims above 0xFFFF would not fit the USHORT cDims field.
  if (size == 0 || cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr) return nullptr;
  std::size_t count = 0;
  if (!element_count(cDims, rgsabound, count)) return nullptr;
  // The total byte size must also fit in 32 bits, so 2^30 elements of 8 bytes are refused.
  if (count > std::numeric_limits<std::uint32_t>::max() / size) return nullptr;

  // SAFEARRAY already holds one bound, so only cDims - 1 more are added.
  const std::size_t header = kPrefixSize + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<std::byte*>(std::calloc(1, header));
  if (block == nullptr) return nullptr;
  // An empty array still gets a one-element block, so a created array always has non-null pvData.
  void* data = std::calloc(count == 0 ? 1 : count, size);
  if (data == nullptr) {
    std::free(block);
    return nullptr;
  }
  auto* prefix = new (block) Prefix{vt};
  (void)prefix;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefixSize);
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FADF_HAVEVARTYPE;
  psa->cbElements = size;
  psa->cLocks = 0;
  psa->pvData = data;
  // The caller's bounds are reversed into storage, so the caller's rgsabound[0] lands at index
  // cDims - 1, which bound() returns for dimension 1.
  for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // A locked array is left intact and reported as locked.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  std::free(psa->pvData);
  std::free(prefix_of(psa));
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  // cLocks stops at 0xFFFF instead of wrapping to 0.
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Holds a lock for as long as the caller uses the pointer; SafeArrayUnaccessData releases that
// lock.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) {
    *ppvData = nullptr;
    return hr;
  }
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = bound(psa, nDim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = bound(psa, nDim);
  *plUbound = static_cast<LONG>(static_cast<std::int64_t>(b.lLbound) + static_cast<std::int64_t>(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = prefix_of(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  SAFEARRAYBOUND bounds[64];
  if (psa->cDims > 64) return E_INVALIDARG;
  // Bounds are gathered by dimension number, the order SafeArrayCreate expects, so the copy keeps
  // the source's layout.
  for (UINT d = 1; d <= psa->cDims; ++d) bounds[d - 1] = bound(psa, d);
  SAFEARRAY* copy = SafeArrayCreate(prefix_of(psa)->vt, psa->cDims, bounds);
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::size_t count = 0;
  element_count(psa->cDims, psa->rgsabound, count);
  // The copy's descriptor is built fresh by SafeArrayCreate; only the data block is copied byte
  // for byte.
  std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
  *ppsaOut = copy;
  return S_OK;
}
