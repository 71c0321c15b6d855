/*
 * Drives regtool::run end to end and checks the registry it changes. reg() widens the arguments,
 * feeds scripted answers through an istringstream and captures the exit code and both streams.
 * values_of and key_exists read HKEY_LOCAL_MACHINE straight through the registry API, so a result
 * never depends on the tool's own query. Each test gets a fresh TempMachineRoot whose directory
 * also holds the .reg files it writes, and some tests seed keys with plat::registry::write_batch.
 */
#include "reg_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <winreg.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/registry/connections.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "plat/utf16.h"

namespace fs = std::filesystem;
using plat::registry::Operation;

namespace {

struct Result {
  int code;
  std::string out, err;
};

// An empty input ends the stream at once, which run takes as No to any question.
Result reg(std::vector<std::string> args, const std::string& input = "") {
  std::vector<std::u16string> wide;
  for (const auto& a : args) wide.push_back(plat::to_utf16(a));
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = regtool::run(wide, in, out, err);
  return {code, out.str(), err.str()};
}

struct Stored {
  std::u16string name;
  DWORD type;
  std::vector<BYTE> data;
  bool operator==(const Stored&) const = default;
};

// Every value of a key, in enumeration order; empty when the key is missing.
std::vector<Stored> values_of(const char16_t* path) {
  std::vector<Stored> out;
  HKEY key = nullptr;
  // A missing key, or one that cannot be opened for reading, gives an empty list.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
  // A name over 255 characters or data over 4096 bytes makes RegEnumValueW fail and ends the list
  // early, so the tests keep values small (the largest is 200 bytes).
  WCHAR name[256];
  BYTE data[4096];
  for (DWORD i = 0;; ++i) {
    // The sizes are reset on each pass because RegEnumValueW overwrites them with the lengths it
    // returned. chars excludes the terminator, and enumeration ends at the first failure, normally
    // ERROR_NO_MORE_ITEMS.
    DWORD chars = 256, size = sizeof data, type = 0;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    out.push_back({std::u16string(name, chars), type, std::vector<BYTE>(data, data + size)});
  }
  RegCloseKey(key);
  return out;
}

bool key_exists(const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class RegTool : public ::testing::Test {
 protected:
  std::string file(const char* name) const { return (root_.path() / name).string(); }
  plat::testing::TempMachineRoot root_;
};

// The values are seeded with write_batch rather than reg add, and they include an unterminated
// REG_SZ, an empty REG_NONE and the unknown type 0x4242.
TEST_F(RegTool, ExportThenImportRestoresEveryValueType) {
  const std::vector<Stored> values = {
      {u"", REG_SZ, {0x64, 0, 0, 0}},
      {u"Text", REG_SZ, {0x61, 0, 0x22, 0, 0x5C, 0, 0, 0}},
      {u"Unterminated", REG_SZ, {0x61, 0}},
      {u"Expand", REG_EXPAND_SZ, {0x25, 0, 0x25, 0, 0, 0}},
      {u"Multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {u"Dword", REG_DWORD, {1, 2, 3, 4}},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"Binary", REG_BINARY, std::vector<BYTE>(200, 0xA5)},
      {u"None", REG_NONE, {}},
      {u"Other", 0x4242, {7}},
  };
  std::vector<Operation> ops;
  for (const auto& v : values) ops.push_back(Operation::set_value(u"Software\\Vendor\\App", v.name, v.type, v.data));
  ops.push_back(Operation::create_key(u"Software\\Vendor\\App\\Empty child"));
  ASSERT_EQ(plat::registry::write_batch(ops), ERROR_SUCCESS);
  // The comparison uses what the store reports, in its enumeration order, rather than the seeded
  // list.
  const auto before = values_of(u"Software\\Vendor\\App");
  ASSERT_EQ(before.size(), values.size());

  // Exporting the parent Vendor key means App and its empty child are written only through
  // recursion.
  const Result exported = reg({"export", "HKLM\\Software\\Vendor", file("out.reg")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  std::ifstream in(file("out.reg"), std::ios::binary);
  char bom[2] = {};
  in.read(bom, 2);
  // FF FE at the start shows that the export is written as UTF-16LE.
  EXPECT_EQ(static_cast<unsigned char>(bom[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bom[1]), 0xFE);

  // /f deletes without asking, and the check confirms that the import starts from nothing.
  ASSERT_EQ(reg({"delete", "HKEY_LOCAL_MACHINE\\Software\\Vendor", "/f"}).code, 0);
  ASSERT_FALSE(key_exists(u"Software\\Vendor"));
  const Result imported = reg({"import", file("out.reg")});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out, "The operation completed successfully.\n");
  EXPECT_EQ(values_of(u"Software\\Vendor\\App"), before);
  EXPECT_TRUE(key_exists(u"Software\\Vendor\\App\\Empty child"));
}

TEST_F(RegTool, MalformedImportNamesTheLineAndChangesNothing) {
  ASSERT_EQ(reg({"add", "HKLM\\Software\\Keep", "/v", "V", "/t", "REG_DWORD", "/d", "1"}).code, 0);
  std::ofstream(file("bad.reg")) << "Windows Registry Editor Version 5.00\n\n"
                                    "[-HKEY_LOCAL_MACHINE\\Software\\Keep]\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\New]\n"
                                    "\"Good\"=dword:00000001\n"
                                    "\"Bad\"=hex:01,0g\n";
  const Result r = reg({"import", file("bad.reg")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
  EXPECT_TRUE(key_exists(u"Software\\Keep"));
  EXPECT_FALSE(key_exists(u"Software\\New"));

  // Well formed, but a name the registry refuses: still all or nothing.
  std::ofstream(file("long.reg")) << "Windows Registry Editor Version 5.00\n\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\New]\n"
                                     "\"Good\"=dword:00000001\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\" << std::string(300, 'k') << "]\n";
  const Result too_long = reg({"import", file("long.reg")});
  EXPECT_EQ(too_long.code, 1);
  EXPECT_NE(too_long.err.find("line 5"), std::string::npos) << too_long.err;
  EXPECT_FALSE(key_exists(u"Software\\New"));
}

TEST_F(RegTool, CommandsReportTheirOutcome) {
  const std::string ok = "The operation completed successfully.\n";
  const std::string not_found = "ERROR: The system was unable to find the specified registry key or value.\n";
  struct Step {
    std::vector<std::string> args;
    int code;
    std::string out_contains, err_contains;
  };
  // The steps run in order on one key, and later ones rely on earlier ones. 0x1F is read as hex
  // and printed as 0x1f. "num" and the lower-case path match case-insensitively. "a\\0b" is the
  // literal a\0b separator. 4294967296 (2^32) prints as 0x100000000 for REG_QWORD but is refused
  // for REG_DWORD. /va removes every value but keeps the key.
  const std::vector<Step> steps = {
      {{"add", "HKLM\\Software\\T", "/v", "Num", "/t", "REG_DWORD", "/d", "0x1F"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/v", "Text", "/d", "hello"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/ve", "/d", "dflt"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/v", "M", "/t", "REG_MULTI_SZ", "/d", "a\\0b"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/v", "B", "/t", "REG_BINARY", "/d", "00ff"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/v", "Q", "/t", "REG_QWORD", "/d", "4294967296"}, 0, ok, ""},
      {{"add", "HKLM\\Software\\T", "/v", "D", "/t", "REG_DWORD", "/d", "4294967296"}, 1, "", "REG_DWORD"},
      {{"add", "HKLM\\Software\\T", "/v", "X", "/t", "REG_FOO"}, 1, "", "Invalid type"},
      {{"query", "HKLM\\Software\\T", "/v", "num"}, 0, "    Num    REG_DWORD    0x1f\n", ""},
      {{"query", "hkey_local_machine\\software\\t"}, 0, "    (Default)    REG_SZ    dflt\n", ""},
      {{"query", "HKLM\\Software\\T"}, 0, "    M    REG_MULTI_SZ    a\\0b\n", ""},
      {{"query", "HKLM\\Software\\T"}, 0, "    B    REG_BINARY    00FF\n", ""},
      {{"query", "HKLM\\Software\\T"}, 0, "    Q    REG_QWORD    0x100000000\n", ""},
      {{"query", "HKLM\\Software\\T", "/v", "Missing"}, 1, "", not_found},
      {{"query", "HKLM\\Software\\Missing"}, 1, "", not_found},
      {{"query", "HKCU\\Software"}, 1, "", "Only HKEY_LOCAL_MACHINE"},
      {{"query", "HKXX\\Software"}, 1, "", "Invalid key name"},
      {{"query"}, 1, "", "Invalid syntax"},
      {{"frobnicate"}, 1, "", "Invalid syntax"},
      {{"delete", "HKLM\\Software\\T", "/v", "Text", "/f"}, 0, ok, ""},
      {{"delete", "HKLM\\Software\\T", "/v", "Text", "/f"}, 1, "", not_found},
      {{"delete", "HKLM\\Software\\T", "/va", "/f"}, 0, ok, ""},
      {{"query", "HKLM\\Software\\T", "/v", "Num"}, 1, "", not_found},
      {{"delete", "HKLM\\Software\\T", "/f"}, 0, ok, ""},
      {{"delete", "HKLM\\Software\\T", "/f"}, 1, "", not_found},
  };
  for (const Step& s : steps) {
    std::string line;
    for (const auto& a : s.args) line += a + " ";
    SCOPED_TRACE(line);
    const Result r = reg(s.args);
    EXPECT_EQ(r.code, s.code) << r.err;
    // find("") returns 0, so an empty expectation accepts any output.
    EXPECT_NE(r.out.find(s.out_contains), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(s.err_contains), std::string::npos) << r.err;
  }
}

TEST_F(RegTool, AsksBeforeOverwritingOrDeleting) {
  // "no" and an empty input both refuse the overwrite, and the query then shows that "one" is
  // unchanged. "yes", "n" and "Y" show how the answers are read.
  ASSERT_EQ(reg({"add", "HKLM\\Software\\P", "/v", "V", "/d", "one"}).code, 0);
  EXPECT_EQ(reg({"add", "HKLM\\Software\\P", "/v", "V", "/d", "two"}, "no\n").code, 1);
  EXPECT_EQ(reg({"add", "HKLM\\Software\\P", "/v", "V", "/d", "two"}, "").code, 1);  // no answer means no
  EXPECT_NE(reg({"query", "HKLM\\Software\\P", "/v", "V"}).out.find("one"), std::string::npos);
  EXPECT_EQ(reg({"add", "HKLM\\Software\\P", "/v", "V", "/d", "two"}, "yes\n").code, 0);
  EXPECT_NE(reg({"query", "HKLM\\Software\\P", "/v", "V"}).out.find("two"), std::string::npos);
  EXPECT_EQ(reg({"delete", "HKLM\\Software\\P"}, "n\n").code, 1);
  EXPECT_TRUE(key_exists(u"Software\\P"));
  EXPECT_EQ(reg({"delete", "HKLM\\Software\\P"}, "Y\n").code, 0);
  EXPECT_FALSE(key_exists(u"Software\\P"));

  ASSERT_EQ(reg({"add", "HKLM\\Software\\P"}).code, 0);
  std::ofstream(file("exists.reg")) << "keep me";
  // Exporting to an existing file also asks first. The refusal leaves the text untouched, and /y
  // overwrites without asking.
  EXPECT_EQ(reg({"export", "HKLM\\Software\\P", file("exists.reg")}, "no\n").code, 1);
  std::string content;
  // std::ws skips any leading whitespace before the first line is read.
  std::getline(std::ifstream(file("exists.reg")) >> std::ws, content);
  EXPECT_EQ(content, "keep me");
  EXPECT_EQ(reg({"export", "HKLM\\Software\\P", file("exists.reg"), "/y"}).code, 0);
}

TEST_F(RegTool, AddOnAStoreThatMayNotBeWrittenIsAccessDenied) {
  ASSERT_EQ(reg({"add", "HKLM\\Software\\RO", "/v", "V", "/d", "x"}).code, 0);
  // fs::permissions replaces all bits by default. The directory stays traversable by others, and
  // the database becomes read-only for everyone.
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(plat::registry::database_path(), fs::perms::owner_read | fs::perms::others_read);
  if (::geteuid() != 0) {
    // An owner other than root also loses write access to the directory, so no file in it can be
    // created or replaced.
    fs::permissions(root_.path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  const auto child = plat::testing::run_in_child([] {
    // The cached registry connections are closed so the child opens the store afresh under the new
    // permissions.
    plat::registry::close_cached_connections();
    // Root ignores permission bits, so the child drops to uid and gid 65534 and returns 90 if it
    // cannot.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
    const Result add = reg({"add", "HKLM\\Software\\RO", "/v", "V", "/d", "y", "/f"});
    if (add.code != 1 || add.err != "ERROR: Access is denied.\n") return 1;
    const Result query = reg({"query", "HKLM\\Software\\RO", "/v", "V"});
    // Reading must still work. Exit code 1 marks a wrong add result and 2 a failed query.
    return query.code == 0 && query.out.find("REG_SZ    x") != std::string::npos ? 0 : 2;
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_code, 0);
}

}  // namespace
