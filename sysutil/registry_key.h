// Owner of one open registry key handle. The handle is closed exactly once,
// replaced only after a new open succeeded, and reads turn a wrong type or a
// malformed string into ERROR_INVALID_DATA. Results are Win32 error codes.
#pragma once

#include <winreg.h>

class RegistryKey {
 public:
  RegistryKey();
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // On failure the key held before stays held; on success it is closed and the
  // result of that close is returned.
  LONG Open(HKEY parent, LPCWSTR path, REGSAM access);
  LONG Close();

  // A REG_DWORD of exactly 4 bytes. A 4-byte value of another type is copied
  // into `value` and reported as ERROR_INVALID_DATA; longer data is
  // ERROR_MORE_DATA, shorter data ERROR_INVALID_DATA, both leaving `value` alone.
  LONG ReadDword(LPCWSTR name, DWORD& value);
  LONG WriteDword(LPCWSTR name, DWORD value);

  // A REG_SZ or REG_EXPAND_SZ into `buffer` of `count` characters. On success
  // `count` is the length including the terminator; on failure it is 0. With a
  // null buffer `count` becomes the size needed. An empty (zero-byte) value reads
  // as the empty string with count 0.
  LONG ReadString(LPCWSTR name, LPWSTR buffer, DWORD& count);

 protected:
  HKEY key_;
};
