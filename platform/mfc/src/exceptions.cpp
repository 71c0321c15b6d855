/*
 * Registers the framework's exception classes and the helpers that throw them as pointers, which
 * callers free through Delete.
 */
#include "afx.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

void CException::Delete() {
  if (auto_delete_) delete this;
}

CMemoryException* CMemoryException::Shared() {
  // Every memory throw reuses this one static object, so reporting needs no allocation.
  static CMemoryException shared;
  return &shared;
}

void AfxThrowMemoryException() { throw CMemoryException::Shared(); }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowUserException() { throw new CUserException; }
