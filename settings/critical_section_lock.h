// A critical section as an object: initialised by construction, deleted by
// destruction. Recursive, like the section it wraps.
#pragma once

#include <critical_section.h>

class CriticalSectionLock {
 public:
  CriticalSectionLock();
  virtual ~CriticalSectionLock();
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Enter();
  void Leave();

 private:
  CRITICAL_SECTION section_;
};

// Holds a CriticalSectionLock for one scope.
class CriticalSectionScope {
 public:
  explicit CriticalSectionScope(CriticalSectionLock& lock) : lock_(lock) { lock_.Enter(); }
  ~CriticalSectionScope() { lock_.Leave(); }
  CriticalSectionScope(const CriticalSectionScope&) = delete;
  CriticalSectionScope& operator=(const CriticalSectionScope&) = delete;

 private:
  CriticalSectionLock& lock_;
};
