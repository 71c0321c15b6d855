// Framework exceptions. As in the framework, an exception is thrown as a pointer
// to a heap object; the catcher ends it with Delete().
#pragma once

#include "windef.h"

class CException {
 public:
  CException() = default;
  CException(const CException&) = delete;
  CException& operator=(const CException&) = delete;
  virtual ~CException() = default;
  // Frees a heap exception; the one shared out-of-memory object is never freed.
  void Delete();

 protected:
  explicit CException(bool auto_delete) : auto_delete_(auto_delete) {}

 private:
  bool auto_delete_ = true;
};

class CMemoryException : public CException {
 public:
  // The framework throws one preallocated object: there may be no memory left
  // to allocate another.
  static CMemoryException* Shared();

 private:
  CMemoryException() : CException(false) {}
};

// Throws CMemoryException* (the shared object).
[[noreturn]] void AfxThrowMemoryException();
