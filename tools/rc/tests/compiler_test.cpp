/*
 * Tests the script compiler end to end. Each case compiles a script against an in-memory file set.
 * It then decodes the resulting resources back, or checks the file, line and message of the
 * CompileError thrown. Files supplies the loader, find picks one resource by type, name and
 * language, and string_of maps a string id to its block and slot.
 */
#include "rc/compiler.h"
#include "rc/dialog_template.h"
#include "rc/string_block.h"

#include <gtest/gtest.h>

#include <map>

namespace rc {
namespace {

// Scripts compile against an in-memory file set.
struct Files {
  std::map<std::string, std::string> by_name;
  FileLoader loader() const {
    // The lambda captures this, so the Files object must outlive every use of the loader;
    // Files{}.loader() passed straight to compile works because the temporary lives to the end of
    // that full expression.
    return [this](const std::string& name, const std::string&) -> std::optional<LoadedFile> {
      const auto it = by_name.find(name);
      if (it == by_name.end()) return std::nullopt;
      return LoadedFile{name, it->second};
    };
  }
};

// Linear search matching the type as an ordinal id, the name exactly, and the language; nullptr
// when absent.
const Resource* find(const std::vector<Resource>& all, std::uint16_t type, const ResourceId& name,
                     std::uint16_t language) {
  for (const Resource& r : all) {
    if (r.type == ordinal_id(type) && r.name == name && r.language == language) return &r;
  }
  return nullptr;
}

// Strings are stored sixteen to a block: the block resource is named string_block_id(id) and the
// string is slot id % 16, so id 6100 is slot 4 of block 382.
std::optional<std::u16string> string_of(const std::vector<Resource>& all, std::uint16_t id, std::uint16_t language) {
  const Resource* block = find(all, kTypeString, ordinal_id(string_block_id(id)), language);
  if (!block) return std::nullopt;
  return string_from_block(block->data, id % 16);
}

TEST(Compiler, DialogStatementsBecomeTemplateFields) {
  Files files;
  files.by_name["ids.h"] = "#define IDD_MAIN 101\n#define IDC_BOX 1002 // trailing comment\n";
  const std::string script = R"(
#include "ids.h"
/* a block
   comment */
IDD_MAIN DIALOGEX 0, 0, 341, 194, 77
STYLE DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
EXSTYLE WS_EX_APPWINDOW
CAPTION "Caption ""quoted"""
FONT 9, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    CONTROL "Check", IDC_BOX, "Button", BS_AUTOCHECKBOX | BS_VCENTER | WS_TABSTOP, 16, 35, 226, 11
    CONTROL "", 1011, Button, BS_AUTORADIOBUTTON | NOT WS_VISIBLE, 32, 94, 152, 12, WS_EX_CLIENTEDGE, 9
    AUTOCHECKBOX "Auto", 1003, 26, 144, 234, 16
    AUTORADIOBUTTON "Radio", 1013, 1, 2, 3, 4, BS_MULTILINE | NOT WS_TABSTOP
    LTEXT "Label", IDC_STATIC, -1, -2, 30 + 2, (4 | 8)
    EDITTEXT 1020, 5, 6, 7, 8
    PUSHBUTTON "Go", IDOK, 1, 1, 1, 1
    CONTROL 103, 1030, "SysLink", 0, 0, 0, 1, 1
END
)";
  const Compilation c = compile(script, "main.rc", files.loader());
  EXPECT_EQ(c.dependencies, std::vector<std::string>{"ids.h"});
  const Resource* r = find(c.resources, kTypeDialog, ordinal_id(101), kDefaultLanguage);
  ASSERT_NE(r, nullptr);
  const DialogTemplate d = decode_dialog(r->data);
  EXPECT_TRUE(d.extended);
  // 77 is the fifth number after DIALOGEX, the help id.
  EXPECT_EQ(d.help_id, 77u);
  // WS_POPUP 0x80000000 | WS_VISIBLE 0x10000000 | WS_CAPTION 0x00C00000 | WS_SYSMENU 0x00080000
  // gives 0x90C80000, and DS_SETFONT 0x40 | DS_MODALFRAME 0x80 | DS_FIXEDSYS 0x08 adds 0xC8.
  EXPECT_EQ(d.style, 0x90C800C8u);
  EXPECT_EQ(d.ex_style, 0x00040000u);
  EXPECT_EQ(d.title, u"Caption \"quoted\"");
  EXPECT_EQ(std::tie(d.x, d.y, d.cx, d.cy), std::make_tuple(0, 0, 341, 194));
  EXPECT_EQ(std::tie(d.point_size, d.weight, d.italic, d.charset), std::make_tuple(9, 400, 0, 1));
  EXPECT_EQ(d.face, u"MS Shell Dlg");

  struct Expected {
    std::uint32_t id, style, ex_style, help_id;
    ResourceId window_class, text;
    std::int16_t x, y, cx, cy;
  };
  const auto button = ordinal_id(kClassButton);
  // Each expected style is the listed flags plus WS_CHILD | WS_VISIBLE (0x50000000) unless NOT
  // removes one. The first control is 0x3 | 0xC00 | 0x10000 = 0x10C03 plus 0x50000000, while NOT
  // WS_VISIBLE leaves the second at 0x40000009. EDITTEXT also carries WS_BORDER | WS_TABSTOP for
  // 0x50810000. LTEXT shows expressions evaluated, 30 + 2 to 32 and (4 | 8) to 12, with its -1 id
  // stored as 0xFFFFFFFF.
  const std::vector<Expected> expected = {
      {1002, 0x50010C03, 0, 0, button, {0, u"Check"}, 16, 35, 226, 11},
      {1011, 0x40000009, 0x200, 9, button, {}, 32, 94, 152, 12},
      {1003, 0x50010003, 0, 0, button, {0, u"Auto"}, 26, 144, 234, 16},
      {1013, 0x50002009, 0, 0, button, {0, u"Radio"}, 1, 2, 3, 4},
      {0xFFFFFFFF, 0x50020000, 0, 0, ordinal_id(kClassStatic), {0, u"Label"}, -1, -2, 32, 12},
      {1020, 0x50810000, 0, 0, ordinal_id(kClassEdit), {}, 5, 6, 7, 8},
      {1, 0x50010000, 0, 0, button, {0, u"Go"}, 1, 1, 1, 1},
      {1030, 0x50000000, 0, 0, {0, u"SysLink"}, ordinal_id(103), 0, 0, 1, 1},
  };
  ASSERT_EQ(d.items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DialogItem& item = d.items[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(item.id, e.id);
    EXPECT_EQ(item.style, e.style);
    EXPECT_EQ(item.ex_style, e.ex_style);
    EXPECT_EQ(item.help_id, e.help_id);
    EXPECT_EQ(item.window_class, e.window_class);
    EXPECT_EQ(item.text, e.text);
    EXPECT_EQ(std::tie(item.x, item.y, item.cx, item.cy), std::tie(e.x, e.y, e.cx, e.cy));
  }
}

TEST(Compiler, DialogDefaultsFollowCaptionAndFont) {
  const Compilation c = compile("1 DIALOG 0,0,10,10\nBEGIN\nEND\n"
                                "2 DIALOG 0,0,10,10\nCAPTION \"x\"\nFONT 8, \"Face\"\n{\n}\n"
                                "NAMED DIALOGEX 0,0,1,1 STYLE WS_CHILD BEGIN END\n",
                                "d.rc", Files{}.loader());
  const DialogTemplate plain = decode_dialog(find(c.resources, kTypeDialog, ordinal_id(1), kDefaultLanguage)->data);
  EXPECT_FALSE(plain.extended);
  EXPECT_EQ(plain.style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
  const DialogTemplate styled = decode_dialog(find(c.resources, kTypeDialog, ordinal_id(2), kDefaultLanguage)->data);
  // CAPTION adds WS_CAPTION 0x00C00000 and FONT adds DS_SETFONT 0x40 to the DIALOG defaults; this
  // body uses braces instead of BEGIN and END.
  EXPECT_EQ(styled.style, 0x80880000u | 0x00C00000u | 0x40u);
  EXPECT_EQ(styled.point_size, 8);
  EXPECT_EQ(styled.face, u"Face");
  const Resource* named = find(c.resources, kTypeDialog, ResourceId{0, u"NAMED"}, kDefaultLanguage);
  ASSERT_NE(named, nullptr);
  // An explicit STYLE replaces the defaults, leaving only WS_CHILD, and a non-numeric name becomes
  // a string id.
  EXPECT_EQ(decode_dialog(named->data).style, 0x40000000u);
}

TEST(Compiler, StringTablesPerLanguageWithEscapesAndUtf8) {
  const std::string script =
      "STRINGTABLE\nBEGIN\n  6100 \"two\\nlines\"\n  6004, \" \"\n  10002 \"8\"\nEND\n"
      "LANGUAGE LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN\n"
      "STRINGTABLE\nBEGIN\n  6100 \"\xE6\x97\xA5\xE6\x9C\xAC\" \" \\x263A\"\n  10002 \"9\"\nEND\n"
      "STRINGTABLE LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\nBEGIN\n  20000 \"file.chm\"\nEND\n"
      "STRINGTABLE LANGUAGE 0x04, 0x01\nBEGIN\n  1 \"\xF0\x9F\x98\x80\"\nEND\n";
  const Compilation c = compile(script, "s.rc", Files{}.loader());
  EXPECT_EQ(string_of(c.resources, 6100, 0x0409), u"two\nlines");
  EXPECT_EQ(string_of(c.resources, 6004, 0x0409), u" ");
  EXPECT_EQ(string_of(c.resources, 10002, 0x0409), u"8");
  // LANGUAGE LANG_JAPANESE (0x11), SUBLANG_JAPANESE_JAPAN (0x01) yields 0x0411, the sublanguage
  // shifted left 10 bits over the primary. Adjacent literals are joined, and \x263A is one UTF-16
  // unit.
  EXPECT_EQ(string_of(c.resources, 6100, 0x0411), u"\u65e5\u672c \u263a");
  EXPECT_EQ(string_of(c.resources, 10002, 0x0411), u"9");
  EXPECT_EQ(string_of(c.resources, 20000, 0x0000), u"file.chm");
  EXPECT_EQ(string_of(c.resources, 1, 0x0404), u"\U0001F600");
  EXPECT_EQ(string_of(c.resources, 20000, 0x0409), std::nullopt);
  // 6100 and 6004 share block 382 in English; 10002 is in block 626.
  EXPECT_NE(find(c.resources, kTypeString, ordinal_id(382), 0x0409), nullptr);
  // 6101 shares block 382 with 6100, so its never-set slot reads back as an empty string rather
  // than nullopt.
  EXPECT_EQ(string_of(c.resources, 6101, 0x0409), u"");
}

TEST(Compiler, IconsBecomeGroupAndNumberedImages) {
  Files files;
  // The explicit length 24 keeps the embedded zero bytes, which the const char* constructor alone
  // would stop at.
  files.by_name["a.ico"] = std::string("\0\0\1\0\1\0" "\x20\x20\0\0\1\0\x20\0" "\2\0\0\0" "\x16\0\0\0" "\xAA\xBB", 24);
  files.by_name["b.ico"] = files.by_name["a.ico"];
  const Compilation c = compile("103 ICON \"a.ico\"\n104 ICON \"b.ico\"\n", "i.rc", files.loader());
  EXPECT_EQ(c.dependencies, (std::vector<std::string>{"a.ico", "b.ico"}));
  const Resource* image2 = find(c.resources, kTypeIcon, ordinal_id(2), kDefaultLanguage);
  ASSERT_NE(image2, nullptr);
  EXPECT_EQ(image2->data, (std::vector<std::uint8_t>{0xAA, 0xBB}));
  const Resource* group = find(c.resources, kTypeGroupIcon, ordinal_id(104), kDefaultLanguage);
  ASSERT_NE(group, nullptr);
  // 20 bytes: a 6-byte header and one 14-byte entry whose last two bytes, at offset 18, hold the
  // image number.
  ASSERT_EQ(group->data.size(), 20u);
  EXPECT_EQ(group->data[18], 2);  // the second group's image is RT_ICON 2
}

struct BadScript {
  const char* name;
  std::string script;
  std::string file;
  int line;
  std::string message;
};

class MalformedScript : public testing::TestWithParam<BadScript> {};

TEST_P(MalformedScript, NamesFileAndLine) {
  Files files;
  files.by_name["bad.h"] = "\n#define X 1\n#frobnicate\n";
  files.by_name["bad.ico"] = "not an icon";
  const BadScript& p = GetParam();
  try {
    compile(p.script, "main.rc", files.loader());
    FAIL() << "no error";
  } catch (const CompileError& e) {
    EXPECT_EQ(e.file(), p.file);
    EXPECT_EQ(e.line(), p.line);
    EXPECT_NE(std::string(e.what()).find(p.message), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind(p.file + ":" + std::to_string(p.line) + ": ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Compiler, MalformedScript,
    testing::Values(
        BadScript{"MissingComma", "1 DIALOGEX 0, 0, 10\n 10\nBEGIN END\n", "main.rc", 2, "expected ','"},
        BadScript{"UndefinedSymbol", "\n\n1 DIALOGEX 0,0,1,1\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN END", "main.rc", 4,
                  "undefined symbol 'WS_BOGUS'"},
        BadScript{"UnterminatedString", "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "main.rc", 3, "unterminated string"},
        BadScript{"DuplicateString", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "main.rc", 4, "defined twice"},
        BadScript{"UnknownControl", "1 DIALOGEX 0,0,1,1\nBEGIN\n  SLIDER \"x\", 1, 0,0,1,1\nEND\n", "main.rc", 3,
                  "unknown control statement"},
        BadScript{"MissingEnd", "STRINGTABLE\nBEGIN\n 1 \"a\"\n", "main.rc", 3, "unexpected end of file"},
        BadScript{"MissingInclude", "\n#include \"nowhere.h\"\n", "main.rc", 2, "cannot open file"},
        BadScript{"BadDirectiveInInclude", "#include \"bad.h\"\n", "bad.h", 3, "unknown directive #frobnicate"},
        BadScript{"BadIcon", "\n1 ICON \"bad.ico\"\n", "main.rc", 2, "not an icon"},
        BadScript{"InvalidUtf8", "STRINGTABLE\nBEGIN\n\n 1 \"\xC3\x28\"\nEND\n", "main.rc", 4, "not valid UTF-8"},
        BadScript{"CoordinateRange", "1 DIALOGEX 0,0,70000,1\nBEGIN END\n", "main.rc", 1, "out of range"},
        BadScript{"UnknownType", "1 BITMAP \"x.bmp\"\n", "main.rc", 1, "unsupported resource type"},
        BadScript{"StrayCharacter", "1 DIALOGEX 0,0,1,1 @\n", "main.rc", 1, "unexpected character '@'"},
        BadScript{"UnterminatedComment", "\n/* open\n\n", "main.rc", 2, "unterminated comment"},
        BadScript{"MissingEndif", "#ifdef X\n1 ICON \"a\"\n", "main.rc", 2, "missing #endif"},
        BadScript{"DuplicateResource", "1 DIALOG 0,0,1,1 BEGIN END\n\n1 DIALOG 0,0,1,1 BEGIN END\n", "main.rc", 3,
                  "defined twice"}),
    [](const testing::TestParamInfo<BadScript>& info) { return info.param.name; });

TEST(Compiler, ConditionalsAndUndefineSelectText) {
  // #ifdef A takes the first branch so B is 6, and #undef A keeps the later #error from firing.
  // #if 0 hides text that would not parse, and the STRINGTABLE uses macro B as the id.
  const Compilation c = compile(
      "#define A 5\n#ifdef A\n#define B 6\n#else\n#define B 7\n#endif\n#ifndef A\n#error no\n#endif\n"
      "#undef A\n#ifdef A\n#error still defined\n#endif\n#if 0\nnonsense here\n#endif\n"
      "STRINGTABLE BEGIN B \"b\" END\n",
      "c.rc", Files{}.loader());
  EXPECT_EQ(string_of(c.resources, 6, kDefaultLanguage), u"b");
}

// Cut anywhere, a script either still compiles or fails with a located error:
// the compiler never reads past its input or fails some other way.
TEST(Compiler, EveryPrefixCompilesOrNamesItsError) {
  Files files;
  files.by_name["a.ico"] = std::string("\0\0\1\0\1\0" "\x20\x20\0\0\1\0\x20\0" "\2\0\0\0" "\x16\0\0\0" "\xAA\xBB", 24);
  // The script spans 12 lines, which bounds every reported line. It mixes macros, comments,
  // escapes, UTF-8, NOT, doubled quotes and L"..." literals so cuts land inside each construct.
  const std::string script =
      "#define ID 7 /* c */\nLANGUAGE LANG_GERMAN, SUBLANG_GERMAN\n"
      "ID DIALOGEX 0, 0, 10, 20, 3\nSTYLE WS_POPUP | NOT WS_VISIBLE\nCAPTION \"\xC3\xA4\\x41\"\n"
      "FONT 9, \"F\", 400, 0, 1\nBEGIN\n CONTROL \"x\", 1, \"Button\", 3, 1, 2, 3, 4\n"
      " LTEXT \"y\", -1, 1, 2, 3, 4, SS_NOPREFIX\nEND\n"
      "STRINGTABLE BEGIN 1, \"a\"\"b\" 2 L\"c\" END\n9 ICON \"a.ico\"\n";
  ASSERT_NO_THROW(compile(script, "p.rc", files.loader()));
  for (std::size_t n = 0; n < script.size(); ++n) {
    try {
      compile(script.substr(0, n), "p.rc", files.loader());
    } catch (const CompileError& e) {
      EXPECT_EQ(e.file(), "p.rc");
      EXPECT_GE(e.line(), 1);
      EXPECT_LE(e.line(), 12);
    }
  }
}

}  // namespace
}  // namespace rc
