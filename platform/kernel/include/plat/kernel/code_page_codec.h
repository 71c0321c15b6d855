// Conversion of text between UTF-16 and one concrete code page (CP_ACP and
// CP_THREAD_ACP are resolved by the caller). No platform state: the protocol
// of buffer sizes and last errors lives in the API functions.
#pragma once

#include <string>
#include <string_view>

#include "windef.h"

namespace plat::kernel {

bool is_supported_code_page(UINT code_page);

struct Encoded {
  std::string bytes;
  bool used_default = false;  // a character the code page lacks became default_char
  bool invalid = false;       // the input held an unpaired surrogate
};

struct Decoded {
  std::u16string text;
  bool invalid = false;  // an invalid or incomplete sequence became U+FFFD
};

// For UTF-8 an unpaired surrogate becomes U+FFFD and default_char is not used.
Encoded encode(UINT code_page, std::u16string_view text, std::string_view default_char);
Decoded decode(UINT code_page, std::string_view bytes);

// The codecs behind encode/decode that need no external converter.
Encoded encode_utf8(std::u16string_view text);
Decoded decode_utf8(std::string_view bytes);
Encoded encode_1252(std::u16string_view text, std::string_view default_char);
Decoded decode_1252(std::string_view bytes);

}  // namespace plat::kernel
