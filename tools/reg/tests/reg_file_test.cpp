/*
 * Tests the regfile layer without touching any registry. parse turns .reg text into an ordered
 * list of Change records (create key, set value, delete value, delete key), each with its source
 * line. write renders sections of values back into text, and decode and encode_utf16le convert
 * between raw bytes and UTF-16 text. The round-trip test chains write, encode_utf16le, decode and
 * parse, so a change in any one of them shows up there.
 */
#include "reg_file.h"

#include <gtest/gtest.h>
#include <winreg.h>

#include <string>
#include <vector>

namespace {

using regfile::Change;
using regfile::Value;
using Kind = Change::Kind;

// Builds REG_SZ data: each UTF-16 unit as two little-endian bytes, then a two-byte terminator, so
// sz(u"ab") is {0x61,0,0x62,0,0,0,0}.
std::vector<BYTE> sz(std::u16string_view s) {
  std::vector<BYTE> out;
  for (char16_t c : s) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::u16string file(std::u16string_view body) {
  return std::u16string(regfile::kHeader) + u"\r\n\r\n" + std::u16string(body);
}

// What the changes amount to, without line numbers.
std::vector<Change> without_lines(std::vector<Change> changes) {
  // Lets the expected lists write 0 for every line and still compare whole Change records.
  for (auto& c : changes) c.line = 0;
  return changes;
}

// A dword is little-endian and padded to four bytes (0000ABCD gives CD AB 00 00, and 7 gives 07 00
// 00 00). The n in hex(n) is read as hex, so hex(b) is REG_QWORD and hex(1234) is type 0x1234. The
// hklm abbreviation is accepted in any case, and the last lines end in LF alone.
TEST(RegFileParse, ReadsEveryFormOfKeyAndValue) {
  const std::u16string text = file(
      u"; a comment\r\n"
      u"[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
      u"@=\"default\"\r\n"
      u"\"Quote \\\"and\\\\ slash\"=\"C:\\\\dir\\\\\"\r\n"
      u"\"D\" = dword:0000ABCD\r\n"
      u"\"Short\"=dword:7\r\n"
      u"\"Bin\"=hex:00,ff,\\\r\n"
      u"  10\r\n"
      u"\"Expand\"=hex(2):25,00,00,00\r\n"
      u"\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
      u"\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      u"\"Odd type\"=hex(1234):\r\n"
      u"\"None\"=hex(0):\r\n"
      u"\"Gone\"=-\r\n"
      u"\r\n"
      u"[-hklm\\Software\\Old]\r\n"
      u"[hklm\\Software\\B]\n"
      u"\"\u00e9t\u00e9\"=\"\u20ac\"\n");
  std::vector<Change> changes;
  regfile::ParseError error;
  ASSERT_TRUE(regfile::parse(text, changes, error)) << error.line << ": " << error.message;
  const std::u16string a = u"Software\\A";
  // A [key] header yields CreateKey before its values, but [-key] yields only DeleteKey.
  const std::vector<Change> expected = {
      {Kind::CreateKey, a, {}, 0},
      {Kind::SetValue, a, {u"", REG_SZ, sz(u"default")}, 0},
      {Kind::SetValue, a, {u"Quote \"and\\ slash", REG_SZ, sz(u"C:\\dir\\")}, 0},
      {Kind::SetValue, a, {u"D", REG_DWORD, {0xCD, 0xAB, 0, 0}}, 0},
      {Kind::SetValue, a, {u"Short", REG_DWORD, {7, 0, 0, 0}}, 0},
      {Kind::SetValue, a, {u"Bin", REG_BINARY, {0x00, 0xFF, 0x10}}, 0},
      {Kind::SetValue, a, {u"Expand", REG_EXPAND_SZ, {0x25, 0, 0, 0}}, 0},
      {Kind::SetValue, a, {u"Multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0, 0}}, 0},
      {Kind::SetValue, a, {u"Q", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}}, 0},
      {Kind::SetValue, a, {u"Odd type", 0x1234, {}}, 0},
      {Kind::SetValue, a, {u"None", REG_NONE, {}}, 0},
      {Kind::DeleteValue, a, {u"Gone", 0, {}}, 0},
      {Kind::DeleteKey, u"Software\\Old", {}, 0},
      {Kind::CreateKey, u"Software\\B", {}, 0},
      {Kind::SetValue, u"Software\\B", {u"\u00e9t\u00e9", REG_SZ, sz(u"\u20ac")}, 0},
  };
  EXPECT_EQ(without_lines(changes), expected);
  EXPECT_EQ(changes[5].line, 9u);   // the continued value is reported at its first line
  EXPECT_EQ(changes.back().line, 20u);
}

TEST(RegFileParse, RejectsMalformedFilesWithTheirLine) {
  struct Case {
    std::u16string text;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {u"", 1},
      {u"REGEDIT4\r\n[HKLM\\A]\r\n", 1},
      {file(u"[HKLM\\A\r\n"), 3},
      {file(u"[HKEY_CURRENT_USER\\A]\r\n"), 3},
      {file(u"\"v\"=\"x\"\r\n"), 3},
      {file(u"[HKLM\\A]\r\n\"v\"=\"unterminated\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=\"bad \\n escape\"\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"\"x\"\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=dword:123456789\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=dword:xyz\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=hex:1,2,\\\r\n  3g\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=hex(z):00\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=hex 00\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=\"x\" trailing\r\n"), 4},
      {file(u"[HKLM\\A]\r\n\"v\"=qword:1\r\n"), 4},
      {file(u"[HKLM\\A]\r\nstray text\r\n"), 4},
      {file(u"[-HKLM\\A]\r\n\"v\"=\"x\"\r\n"), 4},
      {file(u"[-HKLM]\r\n"), 3},
      {file(u"[HKLM]\r\n\"v\"=\"x\"\r\n"), 4},
  };
  // Every failure must leave changes empty and carry a message, so a caller applies either the
  // whole file or nothing.
  for (const Case& c : cases) {
    // Each char16_t is narrowed to char, which reads correctly here because every case is ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    std::vector<Change> changes;
    regfile::ParseError error;
    EXPECT_FALSE(regfile::parse(c.text, changes, error));
    EXPECT_EQ(error.line, c.line) << error.message;
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(changes.empty());
  }
}

// The REG_SZ values that are not proper strings (unterminated, odd length, inner NUL, newline)
// must come back byte for byte, whatever form write gives them. So must the names that contain
// quotes, backslashes and '='.
TEST(RegFileWrite, EveryValueReadsBackAsTheSameBytes) {
  std::vector<BYTE> long_binary(300);
  // i*7 wraps modulo 256, so the bytes vary and a dropped or reordered byte across wrapped lines
  // changes the result.
  for (std::size_t i = 0; i < long_binary.size(); ++i) long_binary[i] = static_cast<BYTE>(i * 7);
  const std::vector<regfile::Section> sections = {
      {u"", {}},
      {u"Software\\Round \"trip\"",
       {
           {u"", REG_SZ, sz(u"default")},
           {u"Plain", REG_SZ, sz(u"with \"quotes\" and \\ slashes \u00e9\u20ac")},
           {u"Unterminated", REG_SZ, {0x61, 0x00, 0x62, 0x00}},
           {u"Odd length", REG_SZ, {0x61, 0x00, 0x62}},
           {u"Empty SZ", REG_SZ, {}},
           {u"Newline", REG_SZ, sz(u"two\r\nlines")},
           {u"Inner NUL", REG_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0}},
           {u"Expand", REG_EXPAND_SZ, sz(u"%PATH%")},
           {u"Multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
           {u"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
           {u"Short dword", REG_DWORD, {1, 2}},
           {u"Big endian", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}},
           {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
           {u"Binary", REG_BINARY, long_binary},
           {u"Empty binary", REG_BINARY, {}},
           {u"None", REG_NONE, {0xAB}},
           {u"Type 0x12345", 0x12345, {9, 8}},
           {u"back\\slash=\"", REG_SZ, sz(u"=")},
       }},
      {u"Software\\Round \"trip\"\\Child", {}},
  };
  const std::u16string text = regfile::write(sections);
  // Every CRLF-terminated line must be at most 80 characters, so the 300-byte hex value has to be
  // wrapped with continuations.
  for (std::size_t start = 0, end; (end = text.find(u"\r\n", start)) != text.npos; start = end + 2)
    EXPECT_LE(end - start, 80u) << "line too long";

  std::u16string decoded;
  std::string message;
  // The text also goes through the UTF-16LE byte form and back before parsing.
  ASSERT_TRUE(regfile::decode(regfile::encode_utf16le(text), decoded, message)) << message;
  std::vector<Change> changes;
  regfile::ParseError error;
  ASSERT_TRUE(regfile::parse(decoded, changes, error)) << error.line << ": " << error.message;

  // The section with an empty key has no values and contributes no CreateKey.
  std::vector<Change> expected;
  for (const auto& section : sections) {
    if (!section.key.empty()) expected.push_back({Kind::CreateKey, section.key, {}, 0});
    for (const auto& v : section.values) expected.push_back({Kind::SetValue, section.key, v, 0});
  }
  EXPECT_EQ(without_lines(changes), expected);
}

// FF FE marks UTF-16LE, so 'A',0 and AC,20 give A and U+20AC. Text after the EF BB BF mark, or
// with no mark, is read as UTF-8. Empty input gives empty text. An odd byte after FF FE fails, and
// so does the big-endian mark FE FF.
TEST(RegFileDecode, AcceptsUtf16WithMarkAndUtf8) {
  struct Case {
    std::vector<unsigned char> bytes;
    bool ok;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {{0xFF, 0xFE, 'A', 0, 0xAC, 0x20}, true, u"A\u20ac"},
      {{0xEF, 0xBB, 0xBF, 'A', 0xE2, 0x82, 0xAC}, true, u"A\u20ac"},
      {{'A', 0xE2, 0x82, 0xAC}, true, u"A\u20ac"},
      {{}, true, u""},
      {{0xFF, 0xFE, 'A'}, false, u""},
      {{0xFE, 0xFF, 0, 'A'}, false, u""},
  };
  for (const Case& c : cases) {
    std::u16string text;
    std::string message;
    EXPECT_EQ(regfile::decode(c.bytes, text, message), c.ok);
    if (c.ok) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_FALSE(message.empty());
    }
  }
}

}  // namespace
