// The .reg text format ("Windows Registry Editor Version 5.00"): parsing text
// into a list of changes and writing keys and values back as text. Pure
// functions, no registry access, so that they can be tested and fuzzed alone.
#pragma once

#include <windef.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace regfile {

inline constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
inline constexpr std::u16string_view kRootName = u"HKEY_LOCAL_MACHINE";

struct Value {
  std::u16string name;  // empty: the key's default value, written as @
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const Value&) const = default;
};

struct Change {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::CreateKey;
  std::u16string key;  // below HKEY_LOCAL_MACHINE; empty for the root itself
  Value value;         // SetValue: all of it; DeleteValue: the name
  std::size_t line = 0;  // where it was written, for messages
  bool operator==(const Change&) const = default;
};

struct ParseError {
  std::size_t line = 0;
  std::string message;
};

// Text of a file as stored: UTF-16LE with its byte-order mark, or UTF-8 with or
// without one. False (and a message) for a UTF-16 file of odd length or a
// big-endian one.
bool decode(std::span<const unsigned char> bytes, std::u16string& text, std::string& message);

// Parses a whole file. On error nothing is returned but the error: the first
// malformed line and what is wrong with it.
bool parse(std::u16string_view text, std::vector<Change>& changes, ParseError& error);

// Splits "HKLM\a\b" or "HKEY_LOCAL_MACHINE\a\b" (any case) into the path below
// the root; false for any other root.
bool strip_root(std::u16string_view full, std::u16string& below);

struct Section {
  std::u16string key;  // below HKEY_LOCAL_MACHINE; empty for the root
  std::vector<Value> values;
};

// The whole file as text, CRLF line ends, starting with the header line.
std::u16string write(std::span<const Section> sections);
// One value line (possibly wrapped with "\" continuations), without line end.
std::u16string format_value(const Value& value);
// The UTF-16LE bytes with byte-order mark, as the platform writes .reg files.
std::vector<unsigned char> encode_utf16le(std::u16string_view text);

}  // namespace regfile
