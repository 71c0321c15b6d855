// The process-wide binding to the platform's driver-utility library
// (KrvUtils.dll), which answers whether a platform function is present.
//
// The library is optional: it is found through the machine's registry
// ("Software\Korvane Corporation\Shared Info\Shared Dlls", value "KrvUtils.dll"),
// and when it is not registered, cannot be loaded or lacks one of its four
// exports, there is no binding and every function counts as not present.
//
// Lifetime: GetInstance binds on demand; the binding goes when the last
// DriverUtilityReference goes, or at process exit, and a later GetInstance
// binds anew. Hold a DriverUtilityReference for as long as a pointer from
// GetInstance is used. Locks: count lock before instance lock, never the other
// way round; a bound instance is returned without any lock.
#pragma once

#include <windef.h>

#include "function_query.h"

class DriverUtilityLibrary {
 public:
  // The library's exports. "AddRef" and "RemoveRef" return the library's count,
  // which the binding does not use.
  using IsSupportedFunctionProc = INT (*)(FunctionQuery* query);
  using CallDriverProc = INT (*)(INT first, INT second);
  using ReferenceProc = INT (*)();

  // The bound library, binding it first if needed; null when it cannot be bound.
  // A failed binding is tried again in full on the next call.
  static DriverUtilityLibrary* GetInstance();

  // Client references; the release that brings the count to 0 tears down.
  static void AddReference();
  static void ReleaseReference();

  // Drops the binding, if any: "RemoveRef" once, then the library is freed.
  static void Teardown();

  ~DriverUtilityLibrary();
  DriverUtilityLibrary(const DriverUtilityLibrary&) = delete;
  DriverUtilityLibrary& operator=(const DriverUtilityLibrary&) = delete;

  // The library's answer for `query`, unchanged (nonzero: present); 0 without
  // calling when the export is not bound.
  INT IsSupportedFunction(FunctionQuery* query) const;
  // "KuCallDriver" with both arguments in order; 0 when not bound.
  INT CallDriver(INT first, INT second) const;

 private:
  DriverUtilityLibrary() = default;

  // Reads the path, loads the library, resolves the exports in order and calls
  // "AddRef". On false, whatever was loaded stays here for Unbind.
  bool Bind();
  // "RemoveRef" if resolved, then frees the library; leaves every field null.
  void Unbind();

  HMODULE module = nullptr;
  IsSupportedFunctionProc isSupportedFunction = nullptr;
  CallDriverProc callDriver = nullptr;
  ReferenceProc removeRef = nullptr;
};
