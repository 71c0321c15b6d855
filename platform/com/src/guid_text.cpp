/*
 * Converts GUIDs to and from braced hex text and supplies StringFromGUID2, CLSIDFromString and
 * IIDFromString on top of that. format_guid writes each field most significant nibble first.
 * parse_guid checks the length, the braces and the dash positions before reading each field's hex
 * digits at fixed offsets.
 */
#include "plat/com/guid_text.h"

#include <cstring>

#include "objbase.h"

namespace plat::com {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void put_hex(std::u16string& out, std::uint64_t value, int digits) {
  // Emits the most significant nibble first: 0x1A2 with 4 digits gives "01A2".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Callers check the text's length first, so pos + digits stays within it.
bool read_hex(std::u16string_view text, std::size_t pos, int digits, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = hex_value(text[pos + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<std::uint64_t>(v);
  }
  return true;
}

}  // namespace

std::u16string format_guid(const GUID& g) {
  std::u16string out;
  out.reserve(38);
  out.push_back(u'{');
  put_hex(out, g.Data1, 8);
  out.push_back(u'-');
  put_hex(out, g.Data2, 4);
  out.push_back(u'-');
  put_hex(out, g.Data3, 4);
  out.push_back(u'-');
  put_hex(out, g.Data4[0], 2);
  put_hex(out, g.Data4[1], 2);
  out.push_back(u'-');
  for (int i = 2; i < 8; ++i) put_hex(out, g.Data4[i], 2);
  out.push_back(u'}');
  return out;
}

std::optional<GUID> parse_guid(std::u16string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
      text[19] != u'-' || text[24] != u'-') {
    return std::nullopt;
  }
  GUID g{};
  std::uint64_t v = 0;
  if (!read_hex(text, 1, 8, v)) return std::nullopt;
  g.Data1 = static_cast<DWORD>(v);
  if (!read_hex(text, 10, 4, v)) return std::nullopt;
  g.Data2 = static_cast<WORD>(v);
  if (!read_hex(text, 15, 4, v)) return std::nullopt;
  g.Data3 = static_cast<WORD>(v);
  // These are the offsets of the eight Data4 bytes: two before the dash at 24 and six after it.
  const std::size_t byte_pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!read_hex(text, byte_pos[i], 2, v)) return std::nullopt;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  return g;
}

}  // namespace plat::com

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  const std::u16string text = plat::com::format_guid(rguid);
  // The 38 characters plus a NUL make 39, the count returned; a shorter buffer receives nothing
  // and the result is 0.
  const int needed = static_cast<int>(text.size()) + 1;
  if (lpsz == nullptr || cchMax < needed) return 0;
  std::memcpy(lpsz, text.c_str(), sizeof(char16_t) * static_cast<std::size_t>(needed));
  return needed;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (pclsid == nullptr) return E_INVALIDARG;
  // A null string yields GUID_NULL and success rather than an error.
  if (lpsz == nullptr) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  const auto g = plat::com::parse_guid(lpsz);
  if (!g) return CO_E_CLASSSTRING;
  *pclsid = *g;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (lpiid == nullptr) return E_INVALIDARG;
  if (lpsz == nullptr) {
    *lpiid = GUID_NULL;
    return S_OK;
  }
  const auto g = plat::com::parse_guid(lpsz);
  // Unparsable text gives E_INVALIDARG here, where CLSIDFromString answers CO_E_CLASSSTRING.
  if (!g) return E_INVALIDARG;
  *lpiid = *g;
  return S_OK;
}
