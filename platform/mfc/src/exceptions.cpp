#include "afx.h"

void CException::Delete() {
  if (auto_delete_) delete this;
}

CMemoryException* CMemoryException::Shared() {
  static CMemoryException shared;
  return &shared;
}

void AfxThrowMemoryException() { throw CMemoryException::Shared(); }
