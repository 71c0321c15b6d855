// Arbitrary stored value bytes of any type, read back through RegQueryValueExW
// with buffers of several sizes and through the system's RegistryKey readers.
// A read either succeeds with exactly the stored bytes or fails without writing
// past, or partly into, the caller's buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <winreg.h>

#include "fuzz_machine.h"
#include "registry_key.h"

namespace {

constexpr char16_t kKey[] = u"Software\\Fuzz";
constexpr char16_t kName[] = u"Value";
constexpr BYTE kFill = 0xA5;

void check(bool condition) {
  if (!condition) std::abort();
}

HKEY store(DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS);
  check(RegSetValueExW(key, kName, 0, type, data, size) == ERROR_SUCCESS);
  return key;
}

void query_with(HKEY key, DWORD type, std::span<const BYTE> stored, DWORD room) {
  // One byte of guard past the room the call is told about.
  std::vector<BYTE> buffer(room + 1, kFill);
  DWORD got_type = 0xFFFFFFFF;
  DWORD size = room;
  const LONG r = RegQueryValueExW(key, kName, nullptr, &got_type, buffer.data(), &size);
  check(buffer[room] == kFill);
  check(got_type == type);
  check(size == stored.size());
  if (r == ERROR_SUCCESS) {
    check(stored.size() <= room);
    check(stored.empty() || std::memcmp(buffer.data(), stored.data(), stored.size()) == 0);
  } else {
    check(r == ERROR_MORE_DATA && stored.size() > room);
    for (DWORD i = 0; i < room; ++i) check(buffer[i] == kFill);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::machine();
  if (size < 4) return 0;
  DWORD type = 0;
  std::memcpy(&type, data, 4);
  type &= 0xFF;  // the documented types and a few unknown ones
  const std::span<const BYTE> stored(data + 4, size - 4);
  HKEY key = store(type, stored.data(), static_cast<DWORD>(stored.size()));

  // The size alone.
  DWORD need = 0;
  DWORD got_type = 0;
  check(RegQueryValueExW(key, kName, nullptr, &got_type, nullptr, &need) == ERROR_SUCCESS);
  check(need == stored.size() && got_type == type);
  const DWORD n = static_cast<DWORD>(stored.size());
  for (DWORD room : {DWORD{0}, DWORD{1}, DWORD{4}, n > 0 ? n - 1 : 0, n, n + 1, n + 7}) query_with(key, type, stored, room);
  check(RegCloseKey(key) == ERROR_SUCCESS);

  RegistryKey reader;
  check(reader.Open(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kKey), KEY_READ) == ERROR_SUCCESS);
  DWORD dword = 0x12345678;
  const LONG dr = reader.ReadDword(reinterpret_cast<LPCWSTR>(kName), dword);
  if (dr == ERROR_SUCCESS) {
    check(type == REG_DWORD && stored.size() == 4 && std::memcmp(&dword, stored.data(), 4) == 0);
  }
  for (DWORD chars : {DWORD{0}, DWORD{1}, DWORD{3}, n / 2, n / 2 + 1, DWORD{260}}) {
    std::vector<WCHAR> text(chars + 1, 0xBEEF);
    DWORD count = chars;
    const LONG sr = reader.ReadString(reinterpret_cast<LPCWSTR>(kName), chars ? text.data() : nullptr, count);
    check(text[chars] == 0xBEEF);  // nothing past the buffer
    if (sr == ERROR_SUCCESS && chars > 0) {
      check(type == REG_SZ || type == REG_EXPAND_SZ);
      if (stored.empty()) {
        check(count == 0 && text[0] == 0);
      } else {
        check(count >= 1 && count <= chars && text[count - 1] == 0 && count * sizeof(WCHAR) == stored.size());
      }
    }
    if (sr != ERROR_SUCCESS && chars > 0) check(count == 0);
  }
  return 0;
}
