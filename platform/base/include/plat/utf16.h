// UTF-16 text helpers. Text inside the platform is UTF-16 (WCHAR = char16_t);
// UTF-8 appears only where Linux wants it: file names, dlopen, X11, fontconfig.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Length of a NUL-terminated wide string; 0 for null.
std::size_t wide_length(const char16_t* text);

// Lossless where the input is well formed; unpaired surrogates and invalid
// UTF-8 sequences become U+FFFD.
std::string to_utf8(std::u16string_view text);
std::u16string to_utf16(std::string_view text);

// Simple case folding to upper case, as the platform compares names: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t fold_upper(char16_t c);
std::u16string to_upper(std::u16string_view text);
bool equal_ignore_case(std::u16string_view a, std::u16string_view b);
int compare_ignore_case(std::u16string_view a, std::u16string_view b);

}  // namespace plat
