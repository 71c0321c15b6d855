/*
 * Converts between .reg text and lists of registry changes without touching the registry. decode
 * turns file bytes into UTF-16 text, logical_lines joins backslash continuations, and parse walks
 * those lines while tracking the current key section. It turns each [key], [-key] and value line
 * into a Change that carries the line number where it starts. write and format_value go the other
 * way, using the quoted form only when that data reads back as the same bytes and falling back to
 * dword: or hex forms otherwise. encode_utf16le turns the text into file bytes, and any parse
 * error clears the change list and reports only the first bad line.
 */
#include "reg_file.h"

#include <winreg.h>

#include <cstring>

#include "plat/utf16.h"

namespace regfile {

namespace {

// Hex data is broken after a comma once the running column reaches this width, counting from the
// start of the value line including its name.
constexpr std::size_t kWrapColumn = 76;

bool is_space(char16_t c) { return c == u' ' || c == u'\t'; }

// Carriage returns are stripped along with spaces and tabs, so a CR left over from a mixed line
// ending never reaches the parser.
std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && (is_space(s.front()) || s.front() == u'\r')) s.remove_prefix(1);
  while (!s.empty() && (is_space(s.back()) || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Parses 1..max_digits hex digits as a whole string.
bool parse_hex_number(std::u16string_view s, std::size_t max_digits, std::uint64_t& out) {
  // Empty input or more than max_digits digits fails, which bounds the result: 8 digits fit a
  // DWORD and 2 fit a byte. Leading zeros count toward the limit, so "000000001" is rejected for
  // dword:.
  if (s.empty() || s.size() > max_digits) return false;
  out = 0;
  for (char16_t c : s) {
    const int d = hex_digit(c);
    if (d < 0) return false;
    out = (out << 4) | static_cast<std::uint64_t>(d);
  }
  return true;
}

// One logical line plus the number of its first physical line, so an error in a continued line
// points at where that line starts.
struct Line {
  std::u16string text;
  std::size_t number;
};

// Physical lines joined where a line ends in a backslash continuation.
std::vector<Line> logical_lines(std::u16string_view text) {
  std::vector<Line> lines;
  std::size_t number = 0;
  bool continuing = false;
  std::size_t pos = 0;
  // The loop also runs when pos equals the text size, so text ending in a line break yields a
  // final empty line, and empty text yields one empty line numbered 1.
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = text.size();
    ++number;
    std::u16string_view physical = trim(text.substr(pos, end - pos));
    if (continuing) {
      lines.back().text += physical;
    } else {
      lines.push_back({std::u16string(physical), number});
    }
    // A trailing backslash continues the line unless it is a key or comment line. For example,
    // "hex:01,\" followed by "  02" becomes "hex:01,02", because the backslash is dropped and the
    // next physical line is trimmed before it is appended.
    continuing = !lines.back().text.empty() && lines.back().text.back() == u'\\' &&
                 lines.back().text.front() != u'[' && lines.back().text.front() != u';';
    if (continuing) lines.back().text.pop_back();
    if (end == text.size()) break;
    // CRLF counts as one break, while a lone CR or LF is a break of its own; this keeps line
    // numbers in step with the physical lines.
    pos = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  return lines;
}

// A quoted string starting at s[pos] == '"'; leaves pos after the closing quote.
bool parse_quoted(std::u16string_view s, std::size_t& pos, std::u16string& out, std::string& message) {
  out.clear();
  ++pos;
  while (pos < s.size()) {
    const char16_t c = s[pos++];
    if (c == u'"') return true;
    if (c == u'\\') {
      if (pos >= s.size() || (s[pos] != u'\\' && s[pos] != u'"')) {
        message = "only \\\\ and \\\" may follow a backslash in a quoted string";
        return false;
      }
      out += s[pos++];
    } else {
      out += c;
    }
  }
  message = "missing closing quote";
  return false;
}

std::vector<BYTE> string_bytes(std::u16string_view s) {
  // The char16_t units are copied as they lie in memory, followed by a two-byte NUL terminator, so
  // "ab" occupies 6 bytes.
  std::vector<BYTE> out((s.size() + 1) * 2, 0);
  if (!s.empty()) std::memcpy(out.data(), s.data(), s.size() * 2);
  return out;
}

// Accepts comma-separated items of one or two hex digits, with spaces allowed around each item.
// Empty text gives no bytes, but an empty item, as in "01,,02" or after a trailing comma, fails.
bool parse_byte_list(std::u16string_view s, std::vector<BYTE>& out, std::string& message) {
  out.clear();
  s = trim(s);
  if (s.empty()) return true;
  std::size_t pos = 0;
  while (true) {
    std::size_t comma = s.find(u',', pos);
    const std::u16string_view item = trim(s.substr(pos, comma == s.npos ? s.npos : comma - pos));
    std::uint64_t b = 0;
    if (!parse_hex_number(item, 2, b)) {
      message = "bad byte \"" + plat::to_utf8(item) + "\" in hex data";
      return false;
    }
    out.push_back(static_cast<BYTE>(b));
    if (comma == s.npos) return true;
    pos = comma + 1;
  }
}

// The form is chosen by its prefix: "-" marks deletion and leaves value untouched, a quote makes a
// REG_SZ string, dword: (any case) a 4-byte number, hex: REG_BINARY bytes, and hex(N): bytes with
// type N.
bool parse_data(std::u16string_view s, Value& value, bool& deletion, std::string& message) {
  deletion = false;
  if (s == u"-") {
    deletion = true;
    return true;
  }
  if (!s.empty() && s.front() == u'"') {
    std::size_t pos = 0;
    std::u16string text;
    if (!parse_quoted(s, pos, text, message)) return false;
    if (!trim(s.substr(pos)).empty()) {
      message = "unexpected text after the closing quote";
      return false;
    }
    value.type = REG_SZ;
    value.data = string_bytes(text);
    return true;
  }
  constexpr std::u16string_view kDword = u"dword:";
  if (s.size() >= kDword.size() && plat::equal_ignore_case(s.substr(0, kDword.size()), kDword)) {
    std::uint64_t n = 0;
    if (!parse_hex_number(trim(s.substr(kDword.size())), 8, n)) {
      message = "dword: needs 1 to 8 hex digits";
      return false;
    }
    value.type = REG_DWORD;
    // Stored low byte first, so dword:12345678 becomes 78 56 34 12.
    value.data = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                  static_cast<BYTE>(n >> 24)};
    return true;
  }
  constexpr std::u16string_view kHex = u"hex";
  if (s.size() >= kHex.size() && plat::equal_ignore_case(s.substr(0, kHex.size()), kHex)) {
    std::u16string_view rest = s.substr(kHex.size());
    DWORD type = REG_BINARY;
    if (!rest.empty() && rest.front() == u'(') {
      const std::size_t close = rest.find(u')');
      std::uint64_t n = 0;
      // A missing ')' or an empty "hex():" both fail here; "hex(7):" gives type 7.
      if (close == rest.npos || !parse_hex_number(rest.substr(1, close - 1), 8, n)) {
        message = "hex(N): needs a hex type number";
        return false;
      }
      type = static_cast<DWORD>(n);
      rest = rest.substr(close + 1);
    }
    if (rest.empty() || rest.front() != u':') {
      message = "missing ':' after hex";
      return false;
    }
    value.type = type;
    return parse_byte_list(rest.substr(1), value.data, message);
  }
  message = "unknown value data (expected \"text\", dword:, hex:, hex(N): or -)";
  return false;
}

void append_escaped(std::u16string& out, std::u16string_view s) {
  out += u'"';
  for (char16_t c : s) {
    if (c == u'\\' || c == u'"') out += u'\\';
    out += c;
  }
  out += u'"';
}

// Data that reads back as the same bytes from a "quoted" string: a terminated
// string with no other NUL and nothing that would break the line.
bool plain_string(const Value& v) {
  // Odd-length data, or data shorter than one terminator unit, cannot be a terminated UTF-16
  // string, so it goes to the hex forms.
  if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
  const std::size_t n = v.data.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
    // Only the final unit may be NUL: 61 00 62 00 00 00 passes, while the same data without its
    // terminator is written in a hex form instead.
    if (i + 1 == n) return c == u'\0';
    if (c == u'\0' || c == u'\r' || c == u'\n') return false;
  }
  return false;
}

void append_hex_byte(std::u16string& out, BYTE b) {
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xF];
}

}  // namespace

bool decode(std::span<const unsigned char> bytes, std::u16string& text, std::string& message) {
  // Only the leading mark decides the encoding: FF FE means UTF-16LE, FE FF is refused, and
  // anything else is read as UTF-8 after skipping an EF BB BF mark. The odd-length check includes
  // the two mark bytes.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    if (bytes.size() % 2 != 0) {
      message = "UTF-16 file of odd length";
      return false;
    }
    text.resize((bytes.size() - 2) / 2);
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
    return true;
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    message = "big-endian UTF-16 is not supported";
    return false;
  }
  std::size_t skip = (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  text = plat::to_utf16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip));
  return true;
}

bool strip_root(std::u16string_view full, std::u16string& below) {
  // The root is everything before the first backslash, so "HKLM" alone and "HKLM\" both give an
  // empty path, while "HKLMX\a" is rejected.
  const std::size_t slash = full.find(u'\\');
  const std::u16string_view root = full.substr(0, slash);
  if (!plat::equal_ignore_case(root, kRootName) && !plat::equal_ignore_case(root, u"HKLM")) return false;
  below = slash == full.npos ? std::u16string() : std::u16string(full.substr(slash + 1));
  return true;
}

// Comment and blank lines are skipped everywhere. The first other line must equal the header
// exactly, case included.
bool parse(std::u16string_view text, std::vector<Change>& changes, ParseError& error) {
  changes.clear();
  const std::vector<Line> lines = logical_lines(text);
  // Clearing here guarantees a failed parse never leaves a partial list behind.
  auto fail = [&](std::size_t line, std::string message) {
    changes.clear();
    error = {line, std::move(message)};
    return false;
  };
  bool header_seen = false;
  bool in_key = false;
  std::u16string current;
  for (const Line& line : lines) {
    const std::u16string_view s = line.text;
    if (s.empty() || s.front() == u';') continue;
    if (!header_seen) {
      if (s != kHeader) return fail(line.number, "the file must start with \"Windows Registry Editor Version 5.00\"");
      header_seen = true;
      continue;
    }
    if (s.front() == u'[') {
      if (s.back() != u']') return fail(line.number, "missing ']' after the key name");
      std::u16string_view name = s.substr(1, s.size() - 2);
      // A leading '-' makes the line a delete for the whole key and ends the section, so value
      // lines after it fail until the next [key].
      const bool deletion = !name.empty() && name.front() == u'-';
      if (deletion) name.remove_prefix(1);
      std::u16string below;
      if (!strip_root(name, below)) return fail(line.number, "only HKEY_LOCAL_MACHINE keys can be imported");
      if (deletion) {
        if (below.empty()) return fail(line.number, "HKEY_LOCAL_MACHINE itself cannot be deleted");
        changes.push_back({Change::Kind::DeleteKey, below, {}, line.number});
        in_key = false;
      } else {
        // [HKEY_LOCAL_MACHINE] opens a section but adds no CreateKey. Its value lines are rejected
        // only after their data parses, so a data error on such a line is reported first.
        if (!below.empty()) changes.push_back({Change::Kind::CreateKey, below, {}, line.number});
        current = below;
        in_key = true;
      }
      continue;
    }
    if (s.front() != u'"' && s.front() != u'@') return fail(line.number, "expected a [key] or a value line");
    if (!in_key) return fail(line.number, "a value line outside of a [key] section");
    Value value;
    std::size_t pos = 0;
    std::string message;
    if (s.front() == u'@') {
      pos = 1;
    } else if (!parse_quoted(s, pos, value.name, message)) {
      return fail(line.number, message);
    }
    while (pos < s.size() && is_space(s[pos])) ++pos;
    if (pos >= s.size() || s[pos] != u'=') return fail(line.number, "missing '=' after the value name");
    bool deletion = false;
    if (!parse_data(trim(s.substr(pos + 1)), value, deletion, message)) return fail(line.number, message);
    if (current.empty()) return fail(line.number, "HKEY_LOCAL_MACHINE itself holds no values");
    if (deletion) {
      // A deletion keeps only the name; the type is zero and the data is empty.
      changes.push_back({Change::Kind::DeleteValue, current, Value{value.name, 0, {}}, line.number});
    } else {
      changes.push_back({Change::Kind::SetValue, current, std::move(value), line.number});
    }
  }
  // Without a header the file held only blank and comment lines, and the error points at its last
  // line.
  if (!header_seen) return fail(lines.empty() ? 1 : lines.back().number, "the file is empty");
  return true;
}

std::u16string format_value(const Value& v) {
  std::u16string out;
  if (v.name.empty()) {
    out += u'@';
  } else {
    append_escaped(out, v.name);
  }
  out += u'=';
  if (plain_string(v)) {
    // The terminator unit is dropped, so 6 bytes of data give 2 characters.
    std::u16string text(v.data.size() / 2 - 1, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
    append_escaped(out, text);
    return out;
  }
  if (v.type == REG_DWORD && v.data.size() == 4) {
    out += u"dword:";
    // Digits are printed from the highest byte down, so 78 56 34 12 becomes dword:12345678. A
    // REG_DWORD of any other length falls through to hex(4):.
    for (int i = 3; i >= 0; --i) append_hex_byte(out, v.data[i]);
    return out;
  }
  if (v.type == REG_BINARY) {
    out += u"hex:";
  } else {
    // The type number is written in lowercase hex without leading zeros, matching what parse_data
    // reads back: type 7 gives hex(7): and type 0 gives hex(0):.
    out += u"hex(";
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string number;
    DWORD t = v.type;
    do {
      number.insert(number.begin(), kDigits[t & 0xF]);
      t >>= 4;
    } while (t != 0);
    out += number + u"):";
  }
  // A break is added only after a comma, never after the last byte. Continuation lines restart at
  // column 2 for their two-space indent, which logical_lines trims away when the file is read
  // back.
  std::size_t column = out.size();
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    append_hex_byte(out, v.data[i]);
    column += 2;
    if (i + 1 < v.data.size()) {
      out += u',';
      ++column;
      if (column >= kWrapColumn) {
        out += u"\\\r\n  ";
        column = 2;
      }
    }
  }
  return out;
}

std::u16string write(std::span<const Section> sections) {
  // Every section gets its own [key] line even when it has no values, and each section ends with a
  // blank line.
  std::u16string out(kHeader);
  out += u"\r\n\r\n";
  for (const Section& section : sections) {
    out += u'[';
    out += kRootName;
    if (!section.key.empty()) out += u"\\" + section.key;
    out += u"]\r\n";
    for (const Value& v : section.values) out += format_value(v) + u"\r\n";
    out += u"\r\n";
  }
  return out;
}

std::vector<unsigned char> encode_utf16le(std::u16string_view text) {
  // Writes the FF FE mark, then each unit low byte first, whatever the host byte order.
  std::vector<unsigned char> out{0xFF, 0xFE};
  out.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<unsigned char>(c & 0xFF));
    out.push_back(static_cast<unsigned char>(c >> 8));
  }
  return out;
}

}  // namespace regfile
