/*
 * Converts names between the caller's form and the stored form. split_key_path checks and splits
 * paths, the folded helpers build case-insensitive lookup bytes, and name_bytes and
 * name_from_bytes keep the original spelling. A folded path is its folded components joined by a
 * folded backslash, so extending a parent's folded path gives the same bytes as folding the full
 * path at once.
 */
#include "key_name.h"

#include <winreg.h>

#include <cstring>

#include "plat/utf16.h"

namespace plat::registry {

namespace {

void append_folded(std::string& out, std::u16string_view name) {
  for (char16_t c : name) {
    const char16_t f = plat::fold_upper(c);
    // High byte first, so string comparison follows code-unit order; e.g. a folded unit 0x0100
    // becomes bytes 01 00 and sorts after 0x00D7, bytes 00 D7.
    out += static_cast<char>(f >> 8);
    out += static_cast<char>(f & 0xFF);
  }
}

}  // namespace

LONG split_key_path(std::u16string_view path, std::vector<std::u16string_view>& components) {
  components.clear();
  // Only one trailing backslash is dropped; a doubled one still leaves an empty last component,
  // which is rejected below.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return ERROR_SUCCESS;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find(u'\\', start);
    const std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? path.npos : end - start);
    if (part.empty() || part.size() > kMaxKeyNameChars) {
      components.clear();
      return ERROR_INVALID_PARAMETER;
    }
    components.push_back(part);
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

LONG check_value_name(std::u16string_view name) {
  return name.size() > kMaxValueNameChars ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

std::string folded_key(std::u16string_view name) {
  std::string out;
  out.reserve(name.size() * 2);
  append_folded(out, name);
  return out;
}

std::string folded_child_path(std::string_view parent, const std::vector<std::u16string_view>& components) {
  std::string out(parent);
  for (const auto& part : components) {
    if (!out.empty()) append_folded(out, u"\\");
    append_folded(out, part);
  }
  return out;
}

std::string name_bytes(std::u16string_view name) {
  std::string out(name.size() * 2, '\0');
  if (!name.empty()) std::memcpy(out.data(), name.data(), out.size());
  return out;
}

std::u16string name_from_bytes(const void* data, std::size_t size) {
  // An odd trailing byte is dropped by the division.
  std::u16string out(size / 2, u'\0');
  if (!out.empty()) std::memcpy(out.data(), data, out.size() * 2);
  return out;
}

}  // namespace plat::registry
