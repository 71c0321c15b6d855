/*
 * Converts between UTF-16 and the multibyte code pages. UTF-8 and 1252 have their own codecs, and
 * every page in kIconvPages goes through iconv with UTF-16LE as the other side. run_iconv drives
 * one converter over the input in 1 KiB chunks and hands each unconvertible spot to a callback,
 * which appends a substitute and says how far to skip. encode_iconv substitutes the default
 * character and sets used_default, while decode_iconv substitutes U+FFFD and sets invalid. A page
 * outside these gives an empty result, so the conversion entry points check is_supported_code_page
 * first.
 */
#include "plat/kernel/code_page_codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <memory>

#include "stringapiset.h"

namespace plat::kernel {
namespace {

// The char16_t buffer is handed to iconv byte for byte under the name UTF-16LE, which only matches
// the memory layout on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "UTF-16 text is handed to iconv as UTF-16LE");

constexpr char16_t kReplacement = 0xFFFD;

// Code pages that iconv converts, by the name iconv knows them under.
struct IconvPage {
  UINT code_page;
  const char* name;
};
constexpr std::array kIconvPages{
    IconvPage{932, "CP932"},   IconvPage{936, "CP936"},   IconvPage{949, "CP949"},   IconvPage{950, "CP950"},
    IconvPage{874, "CP874"},   IconvPage{1250, "CP1250"}, IconvPage{1251, "CP1251"}, IconvPage{1253, "CP1253"},
    IconvPage{1254, "CP1254"}, IconvPage{1255, "CP1255"}, IconvPage{1256, "CP1256"}, IconvPage{1257, "CP1257"},
    IconvPage{1258, "CP1258"},
};

const char* iconv_name(UINT code_page) {
  for (const auto& page : kIconvPages) {
    if (page.code_page == code_page) return page.name;
  }
  return nullptr;
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter open_converter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open signals failure, such as an unknown name, with (iconv_t)-1 rather than null. This
  // maps it to an empty pointer so callers can test it as one.
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return Converter(cd);
}

// Runs iconv over `input`, calling on_error(position) for each sequence it
// cannot convert; on_error appends the substitute and says how many input
// bytes to skip. Returns false when the converter could not be opened.
template <typename OnError>
bool run_iconv(const char* to, const char* from, std::string_view input, std::string& output, OnError on_error) {
  Converter converter = open_converter(to, from);
  if (!converter) return false;
  auto* cd = static_cast<iconv_t>(converter.get());
  // iconv takes a non-const char** but only advances the pointer; it does not write the input.
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  std::array<char, 1024> chunk;
  while (in_left > 0) {
    char* out = chunk.data();
    std::size_t out_left = chunk.size();
    std::size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
    int error = errno;
    // Output is appended before the result is checked, because iconv fills the chunk even when it
    // stops on an error.
    output.append(chunk.data(), chunk.size() - out_left);
    // E2BIG only means the 1 KiB chunk filled up, so the loop goes round again with an empty
    // chunk.
    if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    std::size_t offset = static_cast<std::size_t>(in - input.data());
    // The skip is capped at what is left so the pointer never passes the end, for example when an
    // incomplete sequence sits at the end of the input.
    std::size_t skip = std::min(on_error(offset), in_left);
    in += skip;
    in_left -= skip;
    // This resets the converter's shift state before it resumes after the skipped bytes.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

Encoded encode_iconv(const char* name, std::u16string_view text, std::string_view default_char) {
  Encoded result;
  std::string_view raw(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  std::string bytes;
  run_iconv(name, "UTF-16LE", raw, bytes, [&](std::size_t offset) -> std::size_t {
    // offset counts bytes, so it is halved to index the UTF-16 text. A valid pair such as D83D
    // DE00 is replaced by one default character and 4 bytes are skipped, while a lone surrogate
    // skips 2.
    std::size_t unit = offset / sizeof(char16_t);
    bool pair = unit + 1 < text.size() && text[unit] >= 0xD800 && text[unit] <= 0xDBFF &&
                text[unit + 1] >= 0xDC00 && text[unit + 1] <= 0xDFFF;
    bytes += default_char;
    result.used_default = true;
    return (pair ? 2 : 1) * sizeof(char16_t);
  });
  result.bytes = std::move(bytes);
  return result;
}

Decoded decode_iconv(const char* name, std::string_view input) {
  Decoded result;
  std::string raw;
  // Each undecodable byte becomes its own U+FFFD, so two bad bytes in a row give two replacements.
  run_iconv("UTF-16LE", name, input, raw, [&](std::size_t) -> std::size_t {
    raw.append(reinterpret_cast<const char*>(&kReplacement), sizeof(kReplacement));
    result.invalid = true;
    return 1;
  });
  // The UTF-16LE bytes are read back as char16_t units, two bytes each.
  result.text.assign(reinterpret_cast<const char16_t*>(raw.data()), raw.size() / sizeof(char16_t));
  return result;
}

}  // namespace

bool is_supported_code_page(UINT code_page) {
  if (code_page == CP_UTF8 || code_page == 1252) return true;
  // A page iconv was built without counts as not installed.
  const char* name = iconv_name(code_page);
  // The page must open in both directions; one iconv can convert only one way counts as
  // unsupported.
  return name != nullptr && open_converter(name, "UTF-16LE") && open_converter("UTF-16LE", name);
}

Encoded encode(UINT code_page, std::u16string_view text, std::string_view default_char) {
  if (code_page == CP_UTF8) return encode_utf8(text);
  if (code_page == 1252) return encode_1252(text, default_char);
  const char* name = iconv_name(code_page);
  // An unknown page yields an empty Encoded with no flags set.
  return name ? encode_iconv(name, text, default_char) : Encoded{};
}

Decoded decode(UINT code_page, std::string_view bytes) {
  if (code_page == CP_UTF8) return decode_utf8(bytes);
  if (code_page == 1252) return decode_1252(bytes);
  const char* name = iconv_name(code_page);
  return name ? decode_iconv(name, bytes) : Decoded{};
}

}  // namespace plat::kernel
