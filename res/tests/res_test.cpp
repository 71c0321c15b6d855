/*
 * Checks the linked resources: the dialog template's header and its five button items in order,
 * every string in every listed language table, the exact English texts, and which table
 * LoadStringW picks for a given LANG. It also checks that the icon comes in both sizes with alpha
 * and that the compiled help file starts with its signature. The helpers read raw resource bytes
 * and pick one string out of its block of 16.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "plat/user/icon.h"
#include "rc/dialog_template.h"
#include "rc/string_block.h"
#include "resource.h"
#include "winbase_resources.h"
#include "winuser.h"

namespace {

// Gives an empty span when the resource is not found; otherwise the span covers the locked bytes
// and their size, and does not own them.
std::span<const std::uint8_t> resource_bytes(LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC res = FindResourceExW(nullptr, type, name, language);
  if (res == nullptr) return {};
  return {static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, res))), SizeofResource(nullptr, res)};
}

std::optional<std::u16string> table_string(WORD language, UINT id) {
  // String id n lives in block n / 16 + 1 at index n % 16; for 6108 that is block 382, index 12.
  const auto block = resource_bytes(RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
  // A missing block gives nullopt, which is distinct from an empty string in a block that exists.
  if (block.empty()) return std::nullopt;
  return rc::string_from_block(block, id % 16);
}

TEST(ApplicationResources, Dialog101IsTheProtectionDialogTemplate) {
  // Only the 0x0409 template is checked.
  const auto bytes = resource_bytes(RT_DIALOG, MAKEINTRESOURCEW(IDD_ZEPSTORAGEPROTECTION_DIALOG), 0x0409);
  ASSERT_FALSE(bytes.empty());
  const rc::DialogTemplate d = rc::decode_dialog(bytes);
  EXPECT_TRUE(d.extended);
  EXPECT_EQ(d.style, 0x90C800C8u);
  EXPECT_EQ(d.ex_style, 0x00040000u);
  EXPECT_EQ(std::tie(d.x, d.y, d.cx, d.cy), std::make_tuple(0, 0, 341, 194));
  EXPECT_EQ(d.face, u"MS Shell Dlg");
  EXPECT_EQ(d.point_size, 9);
  EXPECT_EQ(d.weight, 400);
  EXPECT_EQ(d.italic, 0);
  EXPECT_TRUE(d.menu.is_ordinal() && d.menu.ordinal == 0);
  EXPECT_TRUE(d.window_class.is_ordinal() && d.window_class.ordinal == 0);

  struct Control {
    std::uint32_t id, style;
    std::int16_t x, y, cx, cy;
  } const expected[] = {
      {1002, 0x50010C03, 16, 35, 226, 11}, {1011, 0x50022C09, 32, 94, 152, 12}, {1012, 0x50002C09, 32, 113, 128, 12},
      {1013, 0x50002C09, 32, 132, 128, 12}, {1003, 0x50012C03, 26, 144, 234, 16},
  };
  // An ASSERT rather than an EXPECT, so the loop never indexes past the end of expected.
  ASSERT_EQ(d.items.size(), std::size(expected));
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    const rc::DialogItem& item = d.items[i];
    SCOPED_TRACE(item.id);
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.style, expected[i].style);
    EXPECT_EQ(item.ex_style, 0u);
    EXPECT_EQ(std::tie(item.x, item.y, item.cx, item.cy),
              std::tie(expected[i].x, expected[i].y, expected[i].cx, expected[i].cy));
    EXPECT_EQ(item.window_class, rc::ordinal_id(rc::kClassButton));
    EXPECT_TRUE(item.creation_data.empty());
  }
}

// Ids every language table must carry; 20000 is checked separately because it belongs to no single
// language.
constexpr UINT kIds[] = {6001, 6002, 6003, 6004, 6005, 6100, 6101, 6102, 6103, 6104,
                         6105, 6106, 6107, 6108, 6109, 6110, 10000, 10001, 10002};

struct Language {
  const char* name;
  WORD id;
  std::u16string face;
  std::u16string size_class;
};

// For each language, its table id and the face and size-class texts that ids 10001 and 10002 must
// hold.
const Language kLanguages[] = {
    {"en", 0x0409, u"Tahoma", u"8"},       {"zh-TW", 0x0404, u"PMingLiU", u"9"}, {"de", 0x0407, u"Tahoma", u"8"},
    {"fr", 0x040C, u"Tahoma", u"8"},       {"it", 0x0410, u"Tahoma", u"8"},      {"ja", 0x0411, u"MS UI Gothic", u"9"},
    {"ko", 0x0412, u"Gulim", u"9"},        {"nl", 0x0413, u"Tahoma", u"8"},      {"ru", 0x0419, u"Tahoma", u"8"},
    {"zh-CN", 0x0804, u"SimSun", u"9"},    {"es", 0x0C0A, u"Tahoma", u"8"},
};

TEST(ApplicationResources, EveryLanguageHasEveryString) {
  // Strings a translation may leave as in English.
  const std::set<UINT> may_equal_english = {6001, 6004, 6005, 10000, 10001, 10002};
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    for (UINT id : kIds) {
      const auto text = table_string(lang.id, id);
      ASSERT_TRUE(text.has_value()) << id;
      EXPECT_FALSE(text->empty()) << id;
      // Outside English, every string not listed above must differ from its English text.
      if (lang.id != 0x0409 && !may_equal_english.contains(id)) {
        EXPECT_NE(*text, table_string(0x0409, id)) << id << " is not translated";
      }
    }
    EXPECT_EQ(table_string(lang.id, 10000), u"Quarl VUZ Ureraravav");
    EXPECT_EQ(table_string(lang.id, 10001), lang.face);
    EXPECT_EQ(table_string(lang.id, 10002), lang.size_class);
    EXPECT_EQ(table_string(lang.id, 6004), u" ");
    // value_or lets a missing string pass as well as an empty one, so 20000 must not come from a
    // per-language table.
    EXPECT_EQ(table_string(lang.id, 20000).value_or(u""), u"") << "the help file name is language-neutral";
  }
  // The help file name is found only in the language-neutral table 0x0000.
  EXPECT_EQ(table_string(0x0000, 20000), u"VUZUreraravav.chm");
}

TEST(ApplicationResources, EnglishTextsAreExact) {
  const std::map<UINT, std::u16string> english = {
      {6001, u"OK"},
      {6002, u"Cancel"},
      {6003, u"Apply"},
      {6004, u" "},
      {6005, u"Help"},
      {6100, u"Customize your settings for protecting your hard disk drive\nagainst shock hazards."},
      {6101, u"Select the sensitivity level against shock hazards."},
      {6102, u"Activate hard disk drive protection"},
      {6103, u"Display warning message from taskbar"},
      {6104, u"High (Protection Mode)"},
      {6105, u"Mid (Default Mode)"},
      {6106, u"Low (Performance Mode)"},
      {6107, u"Hazard level"},
      {6108, u"Indicates the hazard level when the hard disk drive protection is engaged."},
      {6109, u"Application already in use by another user."},
      {6110, u"Select protection level"},
      {10000, u"Quarl VUZ Ureraravav"},
      {10001, u"Tahoma"},
      {10002, u"8"},
  };
  for (const auto& [id, text] : english) EXPECT_EQ(table_string(0x0409, id), text) << id;
}

std::u16string load_string(UINT id) {
  WCHAR buffer[512];
  const int n = LoadStringW(nullptr, id, buffer, 512);
  return std::u16string(buffer, static_cast<std::size_t>(n));
}

TEST(ApplicationResources, LocaleChoosesTheTable) {
  const char* saved = std::getenv("LANG");
  const std::string restore = saved ? saved : "";
  // Clearing these leaves LANG as the only setting that varies between the cases.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* lang;
    std::u16string cancel, face, size_class;
  } const cases[] = {
      {"de_DE.UTF-8", u"Abbrechen", u"Tahoma", u"8"},
      {"ja_JP.UTF-8", u"\u30ad\u30e3\u30f3\u30bb\u30eb", u"MS UI Gothic", u"9"},
      {"zh_TW.UTF-8", u"\u53d6\u6d88", u"PMingLiU", u"9"},
      {"sv_SE.UTF-8", u"Cancel", u"Tahoma", u"8"},
  };
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(load_string(6002), c.cancel) << c.lang;
    EXPECT_EQ(load_string(10001), c.face) << c.lang;
    EXPECT_EQ(load_string(10002), c.size_class) << c.lang;
    // The help file name is the same whichever table is chosen.
    EXPECT_EQ(load_string(20000), u"VUZUreraravav.chm") << c.lang;
  }
  if (saved) {
    setenv("LANG", restore.c_str(), 1);
  } else {
    unsetenv("LANG");
  }
}

TEST(ApplicationResources, IconHasBothSizesWithAlpha) {
  for (int size : {32, 16}) {
    SCOPED_TRACE(size);
    HANDLE h = LoadImageW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(h, nullptr);
    const auto image = plat::user::icon_image(static_cast<HICON>(h));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, size);
    ASSERT_EQ(image->height, size);
    // Each pixel is a 32-bit value with its alpha in the top byte.
    auto alpha = [&](int x, int y) { return image->pixels[static_cast<std::size_t>(y * size + x)] >> 24; };
    // At both sizes the corner must be transparent, and the centre and the three-quarter point
    // opaque.
    EXPECT_EQ(alpha(0, 0), 0u);                      // transparent outside the drawing
    EXPECT_EQ(alpha(size / 2, size / 2), 0xFFu);     // opaque on the disk
    EXPECT_EQ(alpha(size * 3 / 4, size * 3 / 4), 0xFFu);  // and on the shield
    // An icon loaded without LR_SHARED is destroyed by the caller.
    DestroyIcon(static_cast<HICON>(h));
  }
}

TEST(ApplicationResources, HelpFileIsCompiled) {
  std::ifstream chm(QUARL_HELP_FILE, std::ios::binary);
  ASSERT_TRUE(chm.good()) << QUARL_HELP_FILE;
  char magic[4] = {};
  chm.read(magic, 4);
  // A compiled help file starts with the four bytes ITSF.
  EXPECT_EQ(std::string(magic, 4), "ITSF");
}

}  // namespace
