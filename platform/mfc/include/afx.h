// The framework's foundation: run-time class information, the root object,
// exceptions and the string class. A Unicode build: TCHAR is WCHAR.
#pragma once

#include "windef.h"

// ---------------------------------------------------------------------------
// Text types of the Unicode build
using TCHAR = WCHAR;
using LPTSTR = LPWSTR;
using LPCTSTR = LPCWSTR;
#ifndef _T
#define _T(x) u##x
#endif
#ifndef _TEXT
#define _TEXT(x) u##x
#endif

#ifndef PASCAL
#define PASCAL
#endif
#define AFXAPI
#define AFX_CDECL
#define afx_msg

// Debug-only checks of the framework's callers; they compile to nothing in the
// release build the applet ships as, but still type-check their argument.
#define ASSERT(f) ((void)sizeof(!(f)))
#define ASSERT_VALID(p) ((void)sizeof(p))
#define VERIFY(f) ((void)(f))
#define UNUSED_ALWAYS(x) ((void)(x))

// ---------------------------------------------------------------------------
// Run-time class information

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();  // null: not dynamically creatable
  CRuntimeClass* (*m_pfnGetBaseClass)();
  CRuntimeClass* m_pBaseClass;  // filled from m_pfnGetBaseClass on first use

  // The class or one of its bases is `base`.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // The direct base; null for CObject.
  CRuntimeClass* GetBaseClass() const;
  CObject* CreateObject() const;  // null when not creatable
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Declares the class's run-time information; IMPLEMENT_DYNAMIC defines it and
// names the base.
#define DECLARE_DYNAMIC(class_name)                          \
 public:                                                     \
  static CRuntimeClass* PASCAL GetThisClass();               \
  CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                  \
  CRuntimeClass* PASCAL class_name::GetThisClass() {                                                    \
    static CRuntimeClass rt = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, nullptr,      \
                               &base_class_name::GetThisClass, nullptr};                                \
    return &rt;                                                                                         \
  }                                                                                                     \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

// The framework's root class.
class CObject {
 public:
  virtual ~CObject() = default;
  static CRuntimeClass* PASCAL GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;
  BOOL IsSerializable() const { return FALSE; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Checked downcast through the run-time information: null when the object is
// not of that class.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name))) ? static_cast<class_name*>(object) : nullptr)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// ---------------------------------------------------------------------------
// Exceptions. As in the framework, an exception is thrown as a pointer to a
// heap object; the catcher ends it with Delete().

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  CException(const CException&) = delete;
  CException& operator=(const CException&) = delete;
  ~CException() override = default;
  // Frees a heap exception; the one shared out-of-memory object is never freed.
  void Delete();

 protected:
  explicit CException(bool auto_delete) : auto_delete_(auto_delete) {}

 private:
  bool auto_delete_ = true;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  // The framework throws one preallocated object: there may be no memory left
  // to allocate another.
  static CMemoryException* Shared();

 private:
  CMemoryException() : CException(false) {}
};

// An operation the object cannot do in its state (binding a control twice,
// a control that does not exist).
class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
};

// A failure already reported to the user (data exchange refusing a value).
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

// Throws CMemoryException* (the shared object).
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

#include "afxstr.h"
