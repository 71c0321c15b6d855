// Automation helpers: strings, variants and safe arrays.
#pragma once

#include "oaidl.h"
#include "winerror.h"

// Strings. Every function accepts a null BSTR where the platform does.
BSTR SysAllocString(const OLECHAR* psz);
// With a null `strIn` the `ui` characters are zeroed rather than copied; the result is null when
// the byte length cannot fit the 32-bit prefix with its terminator, or when allocation fails.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// Takes a raw byte count, which may be odd; two NUL bytes always follow the data, so the string
// still ends in a whole NUL character.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
void SysFreeString(BSTR bstrString);
// The stored byte length halved and rounded down: a string made from 5 bytes reports 2 characters.
// A null BSTR gives 0.
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

// Variants.
void VariantInit(VARIANTARG* pvarg);
HRESULT VariantClear(VARIANTARG* pvarg);
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);

// Safe arrays.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
