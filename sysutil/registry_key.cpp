/*
 * Holds at most one open registry key handle. Open replaces that handle only after the new open
 * succeeds. Close clears the member before closing, so repeated closes and the destructor close it
 * once. The reads check size and type after the query and turn a mismatch into ERROR_INVALID_DATA.
 */
#include "registry_key.h"

#include <cstdint>

RegistryKey::RegistryKey() : key_(nullptr) {}

RegistryKey::~RegistryKey() { Close(); }

// Opening into a local first keeps the held key when the open fails.
LONG RegistryKey::Open(HKEY parent, LPCWSTR path, REGSAM access) {
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyExW(parent, path, 0, access, &opened);
  if (result != ERROR_SUCCESS) return result;
  const LONG closed = Close();
  key_ = opened;
  return closed;
}

LONG RegistryKey::Close() {
  // With nothing held, Close succeeds, which makes repeated calls harmless.
  if (key_ == nullptr) return ERROR_SUCCESS;
  const HKEY held = key_;
  key_ = nullptr;
  return RegCloseKey(held);
}

LONG RegistryKey::ReadDword(LPCWSTR name, DWORD& value) {
  DWORD read = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof read;
  const LONG result = RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size);
  if (result != ERROR_SUCCESS) return result;
  // Fewer than four bytes would leave a value made half of old bytes.
  if (size != sizeof read) return ERROR_INVALID_DATA;
  value = read;
  // The four bytes are already copied into value when the type turns out wrong.
  return type == REG_DWORD ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG RegistryKey::WriteDword(LPCWSTR name, DWORD value) {
  return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG RegistryKey::ReadString(LPCWSTR name, LPWSTR buffer, DWORD& count) {
  // Computes count times two in 64 bits and clamps it to the DWORD range. For example, a count of
  // 0x80000000 gives 2^32 and is clamped to 0xFFFFFFFF.
  const std::uint64_t capacity = std::uint64_t{count} * sizeof(WCHAR);
  DWORD bytes = capacity > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(capacity);
  const DWORD chars = count;
  // Zeroed first so that every failure path reports a count of 0.
  count = 0;
  DWORD type = REG_NONE;
  const LONG result = RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &bytes);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  if (buffer != nullptr) {
    if (bytes == 0) {
      // Nothing stored: the empty string, without looking before the buffer.
      if (chars > 0) buffer[0] = u'\0';
      return ERROR_SUCCESS;
    }
    // For example, 6 bytes must end in a NUL at buffer[2]. An odd byte count or a missing
    // terminator is rejected.
    if (bytes % sizeof(WCHAR) != 0 || buffer[bytes / sizeof(WCHAR) - 1] != u'\0') return ERROR_INVALID_DATA;
  }
  count = bytes / sizeof(WCHAR);
  return ERROR_SUCCESS;
}
