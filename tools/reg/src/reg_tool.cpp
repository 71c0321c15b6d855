/*
 * Implements the REG subcommands QUERY, ADD, DELETE, IMPORT and EXPORT, limited to keys below
 * HKEY_LOCAL_MACHINE. run picks a command from the case-insensitive first argument. Each cmd_
 * function validates its switches through parse_options and resolves its key through parse_key,
 * then reads with the Win32 enumeration calls and hands every change to
 * plat::registry::write_batch. IMPORT and EXPORT go through regfile to convert between files and
 * those changes or sections. All text goes to the Io streams, and every command returns 0 on
 * success and 1 on failure.
 */
#include "reg_tool.h"

#include <winreg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/utf16.h"
#include "reg_file.h"

namespace regtool {

namespace {

using plat::registry::Operation;
using regfile::Value;

constexpr const char* kSuccess = "The operation completed successfully.";
constexpr const char* kNotFound = "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kCanceled = "The operation was canceled by the user.";

// The streams passed to run are kept here, so every command reads answers and writes output
// through them rather than the process's own streams.
struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

std::string u8(std::u16string_view s) { return plat::to_utf8(s); }

std::string upper_ascii(std::u16string_view s) { return u8(plat::to_upper(s)); }

// Always returns 1, so callers can return its result as the exit code.
int syntax_error(Io& io, const std::string& op) {
  io.err << "ERROR: Invalid syntax.\nType \"REG " << op << " /?\" for usage.\n";
  return 1;
}

// Not-found and deleted-key codes share one message; every unlisted code is shown with its number.
// Always returns 1.
int registry_error(Io& io, LONG code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_KEY_DELETED:
      io.err << kNotFound << "\n";
      break;
    case ERROR_ACCESS_DENIED:
      io.err << "ERROR: Access is denied.\n";
      break;
    case ERROR_INVALID_PARAMETER:
      io.err << "ERROR: A key name, value name or value data is invalid or too long.\n";
      break;
    case ERROR_BADDB:
    case ERROR_REGISTRY_CORRUPT:
      io.err << "ERROR: The registry database is damaged (error " << code << ").\n";
      break;
    default:
      io.err << "ERROR: The registry could not be accessed (error " << code << ").\n";
      break;
  }
  return 1;
}

// A full key name on the command line: HKLM\... or HKEY_LOCAL_MACHINE\...
bool parse_key(Io& io, const std::u16string& arg, const std::string& op, std::u16string& below) {
  if (regfile::strip_root(arg, below)) {
    while (!below.empty() && below.back() == u'\\') below.pop_back();
    return true;
  }
  const std::string root = upper_ascii(arg.substr(0, arg.find(u'\\')));
  for (const char* other : {"HKCU", "HKCR", "HKU", "HKCC", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                            "HKEY_CURRENT_CONFIG"}) {
    if (root == other) {
      io.err << "ERROR: Only HKEY_LOCAL_MACHINE (HKLM) exists on this machine.\n";
      return false;
    }
  }
  io.err << "ERROR: Invalid key name.\nType \"REG " << op << " /?\" for usage.\n";
  return false;
}

std::u16string display_key(std::u16string_view below) {
  std::u16string out(regfile::kRootName);
  if (!below.empty()) out += u"\\" + std::u16string(below);
  return out;
}

// End of input counts as No and prints a newline to close the prompt line. The answer is
// lowercased and trailing CRs and spaces are stripped, so "YES\r" and "y " both accept, while
// anything else declines.
bool ask(Io& io, const std::string& question) {
  io.out << question << " (Yes/No)? " << std::flush;
  std::string answer;
  if (!std::getline(io.in, answer)) {
    io.out << "\n";
    return false;
  }
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return answer == "y" || answer == "yes";
}

// Command-line options: /x or -x, case-insensitive, some taking an argument.
struct Options {
  std::vector<std::u16string> positional;
  std::optional<std::u16string> v, t, d, s;
  bool ve = false, va = false, f = false, y = false, recurse = false, help = false;
};

// s_takes_value makes /s take a separator argument (used by ADD); otherwise /s sets recurse. A
// switch given twice, or one missing its argument, makes the whole parse fail. The argument after
// a switch is taken verbatim even when it starts with '/'. Text shorter than two characters, such
// as "-", is positional.
bool parse_options(std::span<const std::u16string> args, Options& o, bool s_takes_value) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    if (a.size() < 2 || (a[0] != u'/' && a[0] != u'-')) {
      o.positional.push_back(a);
      continue;
    }
    const std::string name = upper_ascii(a.substr(1));
    auto take = [&](std::optional<std::u16string>& slot) {
      if (slot || i + 1 >= args.size()) return false;
      slot = args[++i];
      return true;
    };
    if (name == "V") {
      if (!take(o.v)) return false;
    } else if (name == "T") {
      if (!take(o.t)) return false;
    } else if (name == "D") {
      if (!take(o.d)) return false;
    } else if (name == "S" && s_takes_value) {
      if (!take(o.s)) return false;
    } else if (name == "S") {
      o.recurse = true;
    } else if (name == "VE") {
      o.ve = true;
    } else if (name == "VA") {
      o.va = true;
    } else if (name == "F") {
      o.f = true;
    } else if (name == "Y") {
      o.y = true;
    } else if (name == "?") {
      o.help = true;
    } else {
      // Unknown switches become positional, so a file path that starts with '/' still reaches
      // IMPORT or EXPORT.
      o.positional.push_back(a);  // a path such as /tmp/x.reg
    }
  }
  return true;
}

struct TypeName {
  const char* name;
  DWORD type;
};
// This one table serves both type_name and the lookup for ADD's /t switch.
constexpr TypeName kTypes[] = {
    {"REG_NONE", REG_NONE},   {"REG_SZ", REG_SZ},       {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_BINARY", REG_BINARY}, {"REG_DWORD", REG_DWORD}, {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
    {"REG_MULTI_SZ", REG_MULTI_SZ}, {"REG_QWORD", REG_QWORD},
};

// Unlisted types print their number in decimal, for example REG_UNKNOWN(11).
std::string type_name(DWORD type) {
  for (const TypeName& t : kTypes) {
    if (t.type == type) return t.name;
  }
  return "REG_UNKNOWN(" + std::to_string(type) + ")";
}

// Unlike regfile's string_bytes, this adds no terminator; callers append it themselves where it is
// needed.
std::vector<BYTE> utf16_bytes(std::u16string_view s) {
  std::vector<BYTE> out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// A trailing odd byte is ignored.
std::u16string utf16_text(std::span<const BYTE> data) {
  std::u16string out(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return out;
}

// Accepts decimal, or hex after "0x". "0x" alone stays decimal and fails on the 'x'. Signs are not
// accepted. The check before each step ensures out * base + d stays at most max; for example,
// "4294967296" against UINT32_MAX fails on its last digit.
bool parse_number(std::u16string_view s, std::uint64_t max, std::uint64_t& out) {
  int base = 10;
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  out = 0;
  for (char16_t c : s) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0) return false;
    if (out > (max - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return false;
    out = out * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return true;
}

// The bytes `reg add` stores for /d DATA of a type. Strings get their
// terminator; numbers are decimal or 0x hex; binary is a run of hex digits.
bool encode_data(DWORD type, std::u16string_view data, char16_t separator, std::vector<BYTE>& out,
                 std::string& message) {
  out.clear();
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      out = utf16_bytes(data);
      out.push_back(0);
      out.push_back(0);
      return true;
    case REG_MULTI_SZ: {
      std::u16string joined;
      std::size_t pos = 0;
      while (pos < data.size()) {
        std::size_t end = pos;
        // Without /s the separator is the two-character text "\0", so "a\0b" becomes a, NUL, b,
        // NUL, NUL. An empty item as in "a\0\0b" fails, but a single trailing separator simply
        // ends the list.
        if (separator == u'\0') {
          end = data.find(u"\\0", pos);
        } else {
          end = data.find(separator, pos);
        }
        if (end == data.npos) end = data.size();
        if (end == pos) {
          message = "ERROR: Empty strings are not allowed in REG_MULTI_SZ data.";
          return false;
        }
        joined += data.substr(pos, end - pos);
        joined += u'\0';
        pos = end + (separator == u'\0' ? 2 : 1);
      }
      // The extra NUL ends the list; empty data stores only this NUL, 2 bytes in all.
      joined += u'\0';
      out = utf16_bytes(joined);
      return true;
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
    case REG_QWORD: {
      const bool qword = type == REG_QWORD;
      std::uint64_t n = 0;
      if (!parse_number(data.empty() ? u"0" : data, qword ? UINT64_MAX : UINT32_MAX, n)) {
        message = "ERROR: Invalid value for " + type_name(type) + ".";
        return false;
      }
      const int size = qword ? 8 : 4;
      for (int i = 0; i < size; ++i) {
        // For 0x12345678, REG_DWORD stores 78 56 34 12 and REG_DWORD_BIG_ENDIAN stores 12 34 56
        // 78.
        const int shift = type == REG_DWORD_BIG_ENDIAN ? 8 * (size - 1 - i) : 8 * i;
        out.push_back(static_cast<BYTE>(n >> shift));
      }
      return true;
    }
    default: {  // REG_BINARY, REG_NONE: hex digits
      if (data.size() % 2 != 0) {
        message = "ERROR: Binary data needs an even number of hex digits.";
        return false;
      }
      for (std::size_t i = 0; i < data.size(); i += 2) {
        std::uint64_t b = 0;
        const std::u16string pair(data.substr(i, 2));
        // Each pair is prefixed with "0x" so parse_number reads it as hex with a limit of one
        // byte; "abc" fails on its odd length before any pair is read.
        if (!parse_number(u"0x" + pair, 0xFF, b)) {
          message = "ERROR: Invalid hex digits in binary data.";
          return false;
        }
        out.push_back(static_cast<BYTE>(b));
      }
      return true;
    }
  }
}

// Numbers print as lowercase 0x hex after undoing either byte order. A DWORD or QWORD with the
// wrong length, and every other type, falls through to an uppercase hex dump without separators.
std::string display_data(DWORD type, std::span<const BYTE> data) {
  char buffer[32];
  if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && data.size() == 4) {
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
      const int shift = type == REG_DWORD ? 8 * i : 8 * (3 - i);
      n |= static_cast<std::uint32_t>(data[i]) << shift;
    }
    std::snprintf(buffer, sizeof buffer, "0x%x", n);
    return buffer;
  }
  if (type == REG_QWORD && data.size() == 8) {
    unsigned long long n = 0;
    for (int i = 0; i < 8; ++i) n |= static_cast<unsigned long long>(data[i]) << (8 * i);
    std::snprintf(buffer, sizeof buffer, "0x%llx", n);
    return buffer;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::u16string text = utf16_text(data);
    text = text.substr(0, text.find(u'\0'));
    return u8(text);
  }
  // Trailing NULs are dropped and inner NULs are shown as \0, the same notation ADD accepts, so a,
  // NUL, b, NUL, NUL prints as "a\0b".
  if (type == REG_MULTI_SZ) {
    std::u16string text = utf16_text(data);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    std::string out;
    std::size_t pos = 0;
    while (true) {
      const std::size_t end = text.find(u'\0', pos);
      out += u8(text.substr(pos, end == text.npos ? text.npos : end - pos));
      if (end == text.npos) break;
      out += "\\0";
      pos = end + 1;
    }
    return out;
  }
  std::string out;
  for (BYTE b : data) {
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    out += buffer;
  }
  return out;
}

// Reads every value of an open key, in order.
LONG read_values(HKEY key, std::vector<Value>& values) {
  // The data buffer starts at 4096 bytes. When RegEnumValueW reports ERROR_MORE_DATA with a larger
  // size, the buffer grows and the same index is retried. ERROR_MORE_DATA without a larger size is
  // returned as an error. The index advances only after a value is stored, so values come out in
  // enumeration order.
  values.clear();
  std::vector<WCHAR> name(kMaxValueNameChars + 1);
  std::vector<BYTE> data(4096);
  for (DWORD index = 0;;) {
    DWORD chars = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG r = RegEnumValueW(key, index, name.data(), &chars, nullptr, &type, data.data(), &size);
    if (r == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (r == ERROR_MORE_DATA && size > data.size()) {
      data.resize(size);
      continue;
    }
    if (r != ERROR_SUCCESS) return r;
    values.push_back({std::u16string(name.data(), chars), type, std::vector<BYTE>(data.begin(), data.begin() + size)});
    ++index;
  }
}

LONG read_subkeys(HKEY key, std::vector<std::u16string>& names) {
  // Names longer than the fixed buffer end the enumeration with the code the call returns.
  names.clear();
  WCHAR name[kMaxKeyNameChars + 1];
  for (DWORD index = 0;; ++index) {
    DWORD chars = kMaxKeyNameChars + 1;
    const LONG r = RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (r != ERROR_SUCCESS) return r;
    names.emplace_back(name, chars);
  }
}

// Holds one key opened for reading below HKEY_LOCAL_MACHINE and closes it on destruction, but only
// if open succeeded.
class OpenedKey {
 public:
  LONG open(std::u16string_view below) {
    const std::u16string path(below);
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key_);
  }
  ~OpenedKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The root's children are named without a leading backslash.
std::u16string child_of(std::u16string_view below, std::u16string_view name) {
  return below.empty() ? std::u16string(name) : std::u16string(below) + u"\\" + std::u16string(name);
}

void print_value(Io& io, const Value& v) {
  io.out << "    " << (v.name.empty() ? std::string("(Default)") : u8(v.name)) << "    " << type_name(v.type) << "    "
         << display_data(v.type, v.data) << "\n";
}

// Values and subkeys are both read before anything is printed, so a read failure adds no output
// for that key. Without recursion, full names of child keys follow after a blank line. With
// recursion each subtree is printed depth-first, and the first error stops the walk, although
// earlier output stays printed.
LONG query_tree(Io& io, std::u16string_view below, bool recurse) {
  OpenedKey key;
  if (const LONG r = key.open(below); r != ERROR_SUCCESS) return r;
  std::vector<Value> values;
  std::vector<std::u16string> subkeys;
  if (const LONG r = read_values(key.get(), values); r != ERROR_SUCCESS) return r;
  if (const LONG r = read_subkeys(key.get(), subkeys); r != ERROR_SUCCESS) return r;
  io.out << "\n" << u8(display_key(below)) << "\n";
  for (const Value& v : values) print_value(io, v);
  if (!recurse) {
    if (!subkeys.empty()) io.out << "\n";
    for (const auto& name : subkeys) io.out << u8(display_key(child_of(below, name))) << "\n";
    return ERROR_SUCCESS;
  }
  for (const auto& name : subkeys) {
    if (const LONG r = query_tree(io, child_of(below, name), true); r != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

// /v and /ve exclude each other, and /t, /d and /va are refused. The name match is
// case-insensitive, and /ve looks for the empty default name.
int cmd_query(Io& io, std::span<const std::u16string> args) {
  Options o;
  if (!parse_options(args, o, false) || o.positional.size() != 1 || (o.v && o.ve) || o.t || o.d || o.va)
    return syntax_error(io, "QUERY");
  std::u16string below;
  if (!parse_key(io, o.positional[0], "QUERY", below)) return 1;
  if (!o.v && !o.ve) {
    const LONG r = query_tree(io, below, o.recurse);
    return r == ERROR_SUCCESS ? 0 : registry_error(io, r);
  }
  OpenedKey key;
  if (const LONG r = key.open(below); r != ERROR_SUCCESS) return registry_error(io, r);
  // Enumerated rather than queried, to show the name as it is stored.
  const std::u16string name = o.v ? *o.v : std::u16string();
  std::vector<Value> values;
  if (const LONG r = read_values(key.get(), values); r != ERROR_SUCCESS) return registry_error(io, r);
  const auto found = std::find_if(values.begin(), values.end(),
                                  [&](const Value& v) { return plat::equal_ignore_case(v.name, name); });
  if (found == values.end()) return registry_error(io, ERROR_FILE_NOT_FOUND);
  io.out << "\n" << u8(display_key(below)) << "\n";
  print_value(io, *found);
  io.out << "\n";
  return 0;
}

// Any failure to open the key counts as the value not existing.
bool value_exists(std::u16string_view below, const std::u16string& name) {
  OpenedKey key;
  if (key.open(below) != ERROR_SUCCESS) return false;
  return RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The root itself cannot be the target. With neither /v nor /ve only the key is created, so /t, /d
// or /s are then syntax errors. /t must match a table name in any case. /s needs exactly one
// character and REG_MULTI_SZ. The overwrite prompt appears only when the value already exists and
// /f is absent.
int cmd_add(Io& io, std::span<const std::u16string> args) {
  Options o;
  if (!parse_options(args, o, true) || o.positional.size() != 1 || (o.v && o.ve) || o.va || o.recurse)
    return syntax_error(io, "ADD");
  std::u16string below;
  if (!parse_key(io, o.positional[0], "ADD", below)) return 1;
  if (below.empty()) {
    io.err << "ERROR: Invalid key name.\nType \"REG ADD /?\" for usage.\n";
    return 1;
  }
  if (!o.v && !o.ve) {
    if (o.t || o.d || o.s) return syntax_error(io, "ADD");
    const auto op = Operation::create_key(below);
    const LONG r = plat::registry::write_batch(std::span(&op, 1));
    if (r != ERROR_SUCCESS) return registry_error(io, r);
    io.out << kSuccess << "\n";
    return 0;
  }
  DWORD type = REG_SZ;
  if (o.t) {
    const std::string wanted = upper_ascii(*o.t);
    bool known = false;
    for (const TypeName& t : kTypes) {
      if (wanted == t.name) {
        type = t.type;
        known = true;
      }
    }
    if (!known) {
      io.err << "ERROR: Invalid type \"" << u8(*o.t) << "\".\nType \"REG ADD /?\" for usage.\n";
      return 1;
    }
  }
  char16_t separator = u'\0';
  if (o.s) {
    if (o.s->size() != 1 || type != REG_MULTI_SZ) return syntax_error(io, "ADD");
    separator = (*o.s)[0];
  }
  std::vector<BYTE> data;
  std::string message;
  if (!encode_data(type, o.d ? std::u16string_view(*o.d) : std::u16string_view(), separator, data, message)) {
    io.err << message << "\n";
    return 1;
  }
  const std::u16string name = o.v ? *o.v : std::u16string();
  if (!o.f && value_exists(below, name) &&
      !ask(io, "Value " + (name.empty() ? std::string("(Default)") : u8(name)) + " exists, overwrite")) {
    io.out << kCanceled << "\n";
    return 1;
  }
  const auto op = Operation::set_value(below, name, type, std::move(data));
  const LONG r = plat::registry::write_batch(std::span(&op, 1));
  if (r != ERROR_SUCCESS) return registry_error(io, r);
  io.out << kSuccess << "\n";
  return 0;
}

// At most one of /v, /ve and /va may be given. The key is opened first, so a missing key reports
// not found before any prompt. /va puts one delete per value in a single batch, which is empty
// when the key has no values. Without any of them the whole key tree is deleted.
int cmd_delete(Io& io, std::span<const std::u16string> args) {
  Options o;
  if (!parse_options(args, o, false) || o.positional.size() != 1 || (o.v ? 1 : 0) + o.ve + o.va > 1 || o.t || o.d ||
      o.recurse)
    return syntax_error(io, "DELETE");
  std::u16string below;
  if (!parse_key(io, o.positional[0], "DELETE", below)) return 1;
  OpenedKey key;
  if (const LONG r = key.open(below); r != ERROR_SUCCESS) return registry_error(io, r);
  std::vector<Operation> ops;
  std::string question;
  if (o.v || o.ve) {
    const std::u16string name = o.v ? *o.v : std::u16string();
    const LONG r = RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) return registry_error(io, r);
    ops.push_back(Operation::delete_value(below, name));
    question = "Delete the registry value " + (name.empty() ? std::string("(Default)") : u8(name));
  } else if (o.va) {
    std::vector<Value> values;
    if (const LONG r = read_values(key.get(), values); r != ERROR_SUCCESS) return registry_error(io, r);
    for (const Value& v : values) ops.push_back(Operation::delete_value(below, v.name));
    question = "Delete all values under the registry key " + u8(display_key(below));
  } else {
    if (below.empty()) {
      io.err << "ERROR: HKEY_LOCAL_MACHINE itself cannot be deleted.\n";
      return 1;
    }
    ops.push_back(Operation::delete_key_tree(below));
    question = "Permanently delete the registry key " + u8(display_key(below));
  }
  if (!o.f && !ask(io, question)) {
    io.out << kCanceled << "\n";
    return 1;
  }
  if (const LONG r = plat::registry::write_batch(ops); r != ERROR_SUCCESS) return registry_error(io, r);
  io.out << kSuccess << "\n";
  return 0;
}

// Reads the whole file as raw bytes; decoding is left to regfile::decode.
bool read_file(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Reading, decoding and parsing all finish before any write, so a bad file changes nothing in the
// registry.
int cmd_import(Io& io, std::span<const std::u16string> args) {
  Options o;
  if (!parse_options(args, o, false) || o.positional.size() != 1 || o.v || o.t || o.d || o.ve || o.va || o.f)
    return syntax_error(io, "IMPORT");
  const std::string path = u8(o.positional[0]);
  std::vector<unsigned char> bytes;
  if (!read_file(path, bytes)) {
    io.err << "ERROR: Error opening the file. There may be a disk or file system error.\n";
    return 1;
  }
  std::u16string text;
  std::string message;
  if (!regfile::decode(bytes, text, message)) {
    io.err << "ERROR: " << path << ": " << message << ". Nothing was imported.\n";
    return 1;
  }
  std::vector<regfile::Change> changes;
  regfile::ParseError error;
  if (!regfile::parse(text, changes, error)) {
    io.err << "ERROR: " << path << ", line " << error.line << ": " << error.message << ". Nothing was imported.\n";
    return 1;
  }
  // Changes map one-to-one and in order onto operations, so the index write_batch reports as
  // failed also indexes changes, which gives the file line.
  std::vector<Operation> ops;
  ops.reserve(changes.size());
  for (const auto& c : changes) {
    switch (c.kind) {
      case regfile::Change::Kind::CreateKey:
        ops.push_back(Operation::create_key(c.key));
        break;
      case regfile::Change::Kind::DeleteKey:
        ops.push_back(Operation::delete_key_tree(c.key));
        break;
      case regfile::Change::Kind::SetValue:
        ops.push_back(Operation::set_value(c.key, c.value.name, c.value.type, c.value.data));
        break;
      case regfile::Change::Kind::DeleteValue:
        ops.push_back(Operation::delete_value(c.key, c.value.name));
        break;
    }
  }
  std::size_t failed = 0;
  const LONG r = plat::registry::write_batch(ops, &failed);
  if (r != ERROR_SUCCESS) {
    if (r == ERROR_INVALID_PARAMETER && failed < changes.size()) {
      io.err << "ERROR: " << path << ", line " << changes[failed].line
             << ": a key name, value name or value data is invalid or too long. Nothing was imported.\n";
      return 1;
    }
    return registry_error(io, r);
  }
  io.out << kSuccess << "\n";
  return 0;
}

// Pre-order walk: each key's section is pushed before its children's, so parents come first in the
// file. The first error stops the walk.
LONG collect(std::u16string_view below, std::vector<regfile::Section>& sections) {
  OpenedKey key;
  if (const LONG r = key.open(below); r != ERROR_SUCCESS) return r;
  regfile::Section section{std::u16string(below), {}};
  if (const LONG r = read_values(key.get(), section.values); r != ERROR_SUCCESS) return r;
  sections.push_back(std::move(section));
  std::vector<std::u16string> subkeys;
  if (const LONG r = read_subkeys(key.get(), subkeys); r != ERROR_SUCCESS) return r;
  for (const auto& name : subkeys) {
    if (const LONG r = collect(child_of(below, name), sections); r != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

// Takes the key and then the file path as positionals, and /y skips the overwrite prompt. The
// registry is read before the prompt, so a read error is reported without asking. A file counts as
// existing if it can be opened for reading.
int cmd_export(Io& io, std::span<const std::u16string> args) {
  Options o;
  if (!parse_options(args, o, false) || o.positional.size() != 2 || o.v || o.t || o.d || o.ve || o.va || o.f)
    return syntax_error(io, "EXPORT");
  std::u16string below;
  if (!parse_key(io, o.positional[0], "EXPORT", below)) return 1;
  std::vector<regfile::Section> sections;
  if (const LONG r = collect(below, sections); r != ERROR_SUCCESS) return registry_error(io, r);
  const std::string path = u8(o.positional[1]);
  if (!o.y && std::ifstream(path).good() && !ask(io, "File " + path + " already exists. Overwrite")) {
    io.out << kCanceled << "\n";
    return 1;
  }
  const std::vector<unsigned char> bytes = regfile::encode_utf16le(regfile::write(sections));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing first means a write failure shows in the stream state checked next.
  out.close();
  if (!out) {
    io.err << "ERROR: Error opening the file. There may be a disk or file system error.\n";
    return 1;
  }
  io.out << kSuccess << "\n";
  return 0;
}

void usage(Io& io) {
  io.out << "REG Operation [Parameter List]\n\n"
            "  Operation  [ QUERY | ADD | DELETE | IMPORT | EXPORT ]\n\n"
            "  REG QUERY  KeyName [/v ValueName | /ve] [/s]\n"
            "  REG ADD    KeyName [/v ValueName | /ve] [/t Type] [/s Separator] [/d Data] [/f]\n"
            "  REG DELETE KeyName [/v ValueName | /ve | /va] [/f]\n"
            "  REG IMPORT FileName\n"
            "  REG EXPORT KeyName FileName [/y]\n\n"
            "  KeyName    HKLM\\SubKey or HKEY_LOCAL_MACHINE\\SubKey\n"
            "  Type       REG_SZ | REG_MULTI_SZ | REG_EXPAND_SZ | REG_DWORD | REG_QWORD | REG_BINARY | REG_NONE\n\n"
            "Return Code: (Except for REG COMPARE)\n\n"
            "  0 - Successful\n"
            "  1 - Failed\n";
}

}  // namespace

// The command name is matched in upper case. "/?" as the command, or as the only argument after
// any command, prints the general usage.
int run(std::span<const std::u16string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  Io io{in, out, err};
  if (args.empty()) {
    err << "ERROR: Invalid syntax.\nType \"REG /?\" for usage.\n";
    return 1;
  }
  const std::string op = upper_ascii(args[0]);
  const auto rest = args.subspan(1);
  if (op == "/?" || op == "-?") {
    usage(io);
    return 0;
  }
  if (rest.size() == 1 && (rest[0] == u"/?" || rest[0] == u"-?")) {
    usage(io);
    return 0;
  }
  if (op == "QUERY") return cmd_query(io, rest);
  if (op == "ADD") return cmd_add(io, rest);
  if (op == "DELETE") return cmd_delete(io, rest);
  if (op == "IMPORT") return cmd_import(io, rest);
  if (op == "EXPORT") return cmd_export(io, rest);
  err << "ERROR: Invalid syntax.\nType \"REG /?\" for usage.\n";
  return 1;
}

}  // namespace regtool
