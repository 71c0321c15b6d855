// Small helpers for the registry tests: keys and values set up in a few words.
#pragma once

#include <winreg.h>

#include <cstring>
#include <string>
#include <vector>

namespace regtest {

// Copies the text's UTF-16 code units as bytes, two per character, plus an optional zero
// terminator: ("abc", true) gives 8 bytes, the last two zero, and false gives 6.
inline std::vector<BYTE> bytes_of(std::u16string_view text, bool terminated) {
  std::vector<BYTE> out((text.size() + (terminated ? 1 : 0)) * 2, 0);
  // The copy is skipped for empty text; the terminator bytes are already zero from the vector's
  // fill.
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size() * 2);
  return out;
}

inline std::vector<BYTE> dword_bytes(DWORD v) {
  // Lowest byte first, whatever the host order: dword_bytes(1) is {1, 0, 0, 0}.
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

// A key opened or created for the test, closed at the end of the scope.
class Key {
 public:
  Key() = default;
  explicit Key(HKEY h) : h_(h) {}
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return h_; }
  // The slot for API out-parameters; a new handle written here replaces any held one without
  // closing it.
  HKEY* out() { return &h_; }
  // Gives up ownership: the caller must close the returned handle.
  HKEY release() {
    HKEY h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  HKEY h_ = nullptr;
};

inline LONG create(const char16_t* path, Key& key, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.out(),
                         disposition);
}

inline LONG set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

struct Read {
  LONG result = -1;
  DWORD type = 0xFFFF;
  std::vector<BYTE> data;
};

// Queries twice, first for the size and then into a buffer of that size, and trims to the size
// reported back. If the first query fails, data stays empty.
inline Read get(HKEY key, const char16_t* name) {
  Read r;
  DWORD size = 0;
  r.result = RegQueryValueExW(key, name, nullptr, &r.type, nullptr, &size);
  if (r.result != ERROR_SUCCESS) return r;
  r.data.resize(size);
  r.result = RegQueryValueExW(key, name, nullptr, &r.type, r.data.data(), &size);
  r.data.resize(size);
  return r;
}

}  // namespace regtest
