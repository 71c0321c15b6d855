// The registry API: HKEY_LOCAL_MACHINE, kept in one database under the machine
// root. Results are Win32 error codes (ERROR_SUCCESS = 0); nothing throws.
//
// Behaviour callers rely on:
// - Key and value names compare case-insensitively; the spelling of the first
//   creation is kept for enumeration. The empty value name (null or u"") is the
//   key's default value.
// - Values keep their type and exact bytes; strings are stored as given, no
//   terminator is added or removed.
// - A missing key or value is ERROR_FILE_NOT_FOUND (2). A key name component
//   longer than 255 characters, a value name longer than 16383 characters, an
//   empty path component or value data over kMaxValueBytes (1 MiB) is
//   ERROR_INVALID_PARAMETER (87).
// - RegQueryValueExW / RegEnumValueW with a buffer too small return
//   ERROR_MORE_DATA (234), report the needed size and the type, and leave the
//   buffer untouched: nothing is written partially.
// - Opening or creating a key with any write right on a store the caller may not
//   write gives ERROR_ACCESS_DENIED (5); KEY_READ keeps working. Writing through
//   a handle without the right gives 5. Deleting a key that has subkeys gives 5.
// - Every write is one durable transaction. A damaged database gives
//   ERROR_BADDB (1009) or ERROR_REGISTRY_CORRUPT (1015) from every call and is
//   never replaced.
// - Only HKEY_LOCAL_MACHINE exists; any other predefined root is
//   ERROR_INVALID_HANDLE (6), as is a closed or unknown handle.
#pragma once

#include "windef.h"
#include "winerror.h"

// Declared by the kernel's headers; the registry takes them only as (null)
// pointers, so it does not need their layout.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct FILETIME;
using PFILETIME = FILETIME*;

// Predefined root, sign-extended to the pointer width as the platform does.
#define HKEY_LOCAL_MACHINE \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u)))))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_RESOURCE_LIST = 8;
constexpr DWORD REG_FULL_RESOURCE_DESCRIPTOR = 9;
constexpr DWORD REG_RESOURCE_REQUIREMENTS_LIST = 10;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Key access rights. The composite masks carry READ_CONTROL (0x00020000); the
// standard rights DELETE (0x00010000), WRITE_DAC (0x00040000) and WRITE_OWNER
// (0x00080000) count as write rights when a key is opened.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyExW options and dispositions. Only non-volatile keys exist;
// REG_OPTION_VOLATILE is ERROR_INVALID_PARAMETER.
constexpr DWORD REG_OPTION_RESERVED = 0x0;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits.
constexpr DWORD kMaxKeyNameChars = 255;
constexpr DWORD kMaxValueNameChars = 16383;
constexpr DWORD kMaxValueBytes = 1024 * 1024;

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition);
LONG WINAPI RegCloseKey(HKEY hKey);
LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData);
LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                           DWORD cbData);
LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// lpcchName: in, the buffer's size in characters with room for the terminator;
// out, the name's length without it. Subkeys come in case-insensitive order.
// Last-write times are not kept: lpftLastWriteTime is left untouched.
LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                          LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
