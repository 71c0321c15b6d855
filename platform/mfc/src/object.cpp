/*
 * Implements runtime class queries: base classes are resolved lazily through a function pointer,
 * IsDerivedFrom walks that chain, and IsKindOf applies it to an object's class.
 */
#include "afx.h"

#include <cstring>

CRuntimeClass* CRuntimeClass::GetBaseClass() const {
  if (m_pBaseClass == nullptr && m_pfnGetBaseClass != nullptr) {
    // Cached on first use; the value never changes, so a race writes the same pointer.
    const_cast<CRuntimeClass*>(this)->m_pBaseClass = m_pfnGetBaseClass();
  }
  return m_pBaseClass;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (base == nullptr) return FALSE;
  // The walk starts at the class itself, so a class counts as derived from itself. It stops at a
  // class with no base.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->GetBaseClass()) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

// Returns null for a class without a factory.
CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

CRuntimeClass* PASCAL CObject::GetThisClass() {
  static CRuntimeClass rt = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
  return &rt;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return CObject::GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
