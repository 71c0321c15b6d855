// Strings live in one block: a 32-bit byte length, the characters, a NUL.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "oleauto.h"

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

BSTR allocate(std::size_t byte_length) {
  // The byte length must fit its 32-bit prefix with room for the terminator.
  if (byte_length > std::numeric_limits<std::uint32_t>::max() - kPrefix - 2) return nullptr;
  auto* block = static_cast<std::byte*>(std::malloc(kPrefix + byte_length + 2));
  if (block == nullptr) return nullptr;
  const auto length = static_cast<std::uint32_t>(byte_length);
  std::memcpy(block, &length, kPrefix);
  std::memset(block + kPrefix + byte_length, 0, 2);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

std::uint32_t stored_bytes(BSTR s) {
  std::uint32_t length = 0;
  std::memcpy(&length, reinterpret_cast<const std::byte*>(s) - kPrefix, kPrefix);
  return length;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  BSTR s = allocate(static_cast<std::size_t>(ui) * sizeof(OLECHAR));
  if (s == nullptr) return nullptr;
  if (strIn != nullptr) {
    std::memcpy(s, strIn, static_cast<std::size_t>(ui) * sizeof(OLECHAR));
  } else {
    std::memset(s, 0, static_cast<std::size_t>(ui) * sizeof(OLECHAR));
  }
  return s;
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  BSTR s = allocate(len);
  if (s == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<char*>(s);
  if (psz != nullptr) {
    std::memcpy(bytes, psz, len);
  } else {
    std::memset(bytes, 0, len);
  }
  // An odd byte length still ends in a whole NUL character.
  bytes[len] = 0;
  bytes[len + 1] = 0;
  return s;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString == nullptr) return;
  std::free(reinterpret_cast<std::byte*>(bstrString) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) { return bstr == nullptr ? 0 : stored_bytes(bstr); }

UINT SysStringLen(BSTR pbstr) { return pbstr == nullptr ? 0 : stored_bytes(pbstr) / sizeof(OLECHAR); }
