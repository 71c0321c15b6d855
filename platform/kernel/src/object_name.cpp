#include "plat/kernel/object_name.h"

#include "plat/utf16.h"
#include "plat/kernel/error_codes.h"

namespace plat::kernel {

namespace {

bool starts_with_ignore_case(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && equal_ignore_case(text.substr(0, prefix.size()), prefix);
}

constexpr std::size_t kMaxFileName = 200;

}  // namespace

std::variant<std::u16string, LONG> namespace_name(std::u16string_view name) {
  // The length limit is checked before the prefix is stripped, so a "Global\" prefix counts toward
  // MAX_PATH.
  if (name.size() > MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  if (starts_with_ignore_case(name, u"Global\\")) name.remove_prefix(7);
  else if (starts_with_ignore_case(name, u"Local\\")) name.remove_prefix(6);
  if (name.empty()) return ERROR_INVALID_NAME;
  if (name.find(u'\\') != std::u16string_view::npos) return ERROR_BAD_PATHNAME;
  return std::u16string(name);
}

// Only ASCII letters, digits, '-' and '_' pass through; every other UTF-8 byte becomes %XX. So "a
// b" yields "o-a%20b", and "Foo" and "foo" map to different files.
std::string object_file_name(std::u16string_view namespace_name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "o-";
  for (unsigned char c : to_utf8(namespace_name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  // Past 200 characters the name becomes "h-" plus 16 hex digits; the "o-" and "h-" prefixes keep
  // a hashed name from ever equalling an encoded one.
  if (out.size() <= kMaxFileName) return out;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (char16_t unit : namespace_name) {
    hash = (hash ^ static_cast<std::uint64_t>(unit)) * 1099511628211ull;
  }
  std::string hashed = "h-";
  for (int i = 15; i >= 0; --i) hashed.push_back(kHex[(hash >> (4 * i)) & 15]);
  return hashed;
}

}  // namespace plat::kernel
