#include <algorithm>
#include <cstring>

#include "errhandlingapi.h"
#include "resource_lookup.h"
#include "winerror.h"
#include "winuser.h"

namespace plat::user {
namespace {

// The index-th string of an RT_STRING block (16 counted strings); empty when
// the block is too short to hold it.
std::u16string_view string_in_block(const ResourceEntry& block, unsigned index) {
  std::size_t pos = 0;
  for (unsigned i = 0;; ++i) {
    if (pos + 2 > block.size) return {};
    const std::size_t length = block.data[pos] | (block.data[pos + 1] << 8);
    pos += 2;
    if (pos + 2 * length > block.size) return {};
    if (i == index) {
      // Blocks are 4-byte aligned and entries whole UTF-16 units, so the text
      // is properly aligned for char16_t.
      return {reinterpret_cast<const char16_t*>(block.data + pos), length};
    }
    pos += 2 * length;
  }
}

}  // namespace
}  // namespace plat::user

// A string missing from the best language's block is looked up in the next
// best language, so that an incomplete translation falls back to English.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max_count) {
  if (buffer == nullptr || max_count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const auto blocks = plat::user::find_resources(instance, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), 0);
  std::u16string_view text;
  for (const plat::user::ResourceEntry* block : blocks) {
    text = plat::user::string_in_block(*block, id % 16);
    if (!text.empty()) break;
  }
  if (text.empty()) {
    if (!blocks.empty()) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (max_count == 0) {
    // The caller receives a read-only pointer to the text itself, which is
    // not NUL-terminated; the result is its length.
    const WCHAR* direct = text.data();
    std::memcpy(buffer, &direct, sizeof direct);
    return static_cast<int>(text.size());
  }
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(max_count - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  return static_cast<int>(n);
}
