/*
 * Checks the platform's resource loader against the resources linked into the running test
 * program. It covers string tables chosen by locale variables and their fallbacks, the LoadStringW
 * buffer rules, FindResource lookups and their error codes, icon loading and icon image checks,
 * and dialogs built from templates. LocaleEnvironment sets LC_ALL, LC_MESSAGES and LANG for one
 * scope and restores them afterwards, so each case sees only its own locale. The dialog fixture
 * installs a headless display backend before each test and destroys leftover top-level windows
 * after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "plat/display/headless.h"
#include "plat/user/dialog_template.h"
#include "plat/user/display.h"
#include "plat/user/icon.h"
#include "plat/user/resources.h"
#include "winbase_resources.h"
#include "winuser.h"

namespace {

using plat::user::IconDirEntry;

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnvironment {
 public:
  // All three current values are saved in kNames order before any is overwritten, so the
  // destructor can restore them; a null argument unsets its variable.
  LocaleEnvironment(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // An unset variable is saved as nullopt, so restoring unsets it again instead of setting it
      // to an empty string.
      saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    set("LC_ALL", lc_all);
    set("LC_MESSAGES", lc_messages);
    set("LANG", lang);
  }
  ~LocaleEnvironment() {
    // Restores by index, which relies on saved_ holding one entry per kNames entry in the same
    // order.
    for (std::size_t i = 0; i < std::size(kNames); ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

 private:
  // A null value removes the variable; the overwrite flag 1 replaces any existing value.
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// The returned length is LoadStringW's count, so a missing string (count 0) becomes an empty
// string rather than reading the uninitialised buffer.
std::u16string load_string(UINT id) {
  WCHAR buffer[256];
  const int n = LoadStringW(nullptr, id, buffer, 256);
  return std::u16string(buffer, static_cast<std::size_t>(n));
}

// A null variable field means that variable is unset for the case.
struct LanguageCase {
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  std::u16string one;  // string 1 in the chosen language
};

// Covers the precedence LC_ALL, then LC_MESSAGES, then LANG, with empty values skipped. German
// sublanguages share one table, and Chinese splits by region into Traditional (TW, HK) and
// Simplified (CN, SG). An unknown language, "C" or no variable at all gives English.
TEST(ResourceLanguage, LocaleVariablesChooseTheStringTable) {
  const LanguageCase cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", u"Eins"},
      {nullptr, nullptr, "de_AT.UTF-8", u"Eins"},  // another German sublanguage
      {nullptr, nullptr, "ja_JP.UTF-8", u"\u4e00"},
      {"de_DE.UTF-8", nullptr, "ja_JP.UTF-8", u"Eins"},  // LC_ALL first
      {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", u"\u4e00"},  // then LC_MESSAGES
      {"", "", "de_DE.UTF-8", u"Eins"},                    // empty counts as unset
      {nullptr, nullptr, "zh_TW.UTF-8", u"\u58f9 (Traditional)"},
      {nullptr, nullptr, "zh_HK.UTF-8", u"\u58f9 (Traditional)"},
      {nullptr, nullptr, "zh_CN.UTF-8", u"\u4e00 (Simplified)"},
      {nullptr, nullptr, "zh_SG.UTF-8", u"\u4e00 (Simplified)"},
      {nullptr, nullptr, "pt_BR.UTF-8", u"One"},  // no Portuguese table: English
      {nullptr, nullptr, "C", u"One"},
      {nullptr, nullptr, nullptr, u"One"},
  };
  for (const LanguageCase& c : cases) {
    // The environment lives inside the loop body, so each case's variables are restored before the
    // next case sets its own.
    LocaleEnvironment env(c.lc_all, c.lc_messages, c.lang);
    // Unset variables print as "-", so a failure names the exact combination that produced it.
    EXPECT_EQ(load_string(1), c.one) << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-")
                                     << " " << (c.lang ? c.lang : "-");
  }
}

// Id 18 exists only in English and id 500 only in the neutral table, so both are found whatever
// the language. The Japanese checks then read 10002, 10001 and 6100, where 10002 yields "9", the
// string ChooseFontClass maps to height 12.
TEST(ResourceLanguage, MissingStringsFallBackToNeutralThenEnglish) {
  for (const char* lang : {"de_DE.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8"}) {
    LocaleEnvironment env(nullptr, nullptr, lang);
    EXPECT_EQ(load_string(18), u"English only") << lang;
    EXPECT_EQ(load_string(500), u"neutral.chm") << lang;
  }
  LocaleEnvironment env(nullptr, nullptr, "ja_JP.UTF-8");
  EXPECT_EQ(load_string(10002), u"9");
  EXPECT_EQ(load_string(10001), u"MS UI Gothic");
  EXPECT_EQ(load_string(6100), u"Line one\nline two");
}

// A lower rank means a better match. Exact is 0, the same primary language is 1, neutral is 2, US
// English is 3, other English is 4 and anything else is 5. Traditional Chinese variants match each
// other (1), while Simplified for Hong Kong ranks 5.
TEST(ResourceLanguage, RankOrdersLanguages) {
  constexpr LANGID de = 0x0407, de_at = 0x0C07, en_us = 0x0409, en_gb = 0x0809, ja = 0x0411;
  constexpr LANGID zh_tw = 0x0404, zh_cn = 0x0804, zh_hk = 0x0C04, neutral = 0x0000;
  struct Case {
    LANGID have, want;
    int rank;
  } const cases[] = {
      {de, de, 0},     {de, de_at, 1},    {zh_tw, zh_hk, 1}, {zh_cn, zh_hk, 5}, {neutral, de, 2},
      {en_us, de, 3},  {en_gb, de, 4},    {ja, de, 5},       {en_us, en_gb, 1}, {neutral, neutral, 0},
  };
  for (const Case& c : cases) {
    // std::hex stays in effect for both the have and the want value in the message.
    EXPECT_EQ(plat::user::language_rank(c.have, c.want), c.rank) << std::hex << c.have << " for " << c.want;
  }
}

// The result is the number of characters copied, at most max_count - 1, followed by a terminator.
// For the 12-character text, 13 fits it exactly, 12 cuts it to 11, and 1 leaves only the
// terminator and returns 0.
TEST(LoadString, CopiesAtMostBufferMinusOneAndTerminates) {
  LocaleEnvironment env(nullptr, nullptr, "en_US.UTF-8");
  struct Case {
    int max_count;
    int result;
    std::u16string text;
  } const cases[] = {
      {100, 12, u"Twelve chars"}, {13, 12, u"Twelve chars"}, {12, 11, u"Twelve char"}, {5, 4, u"Twel"}, {1, 0, u""},
  };
  for (const Case& c : cases) {
    // The extra slot keeps buffer[max_count] in bounds even for max_count 100.
    WCHAR buffer[101];  // one more than the largest max_count, to see overruns
    // The '#' fill is nonzero, so no stray terminator can make a missing one pass, and any overrun
    // shows as a changed slot.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(nullptr, 17, buffer, c.max_count), c.result) << c.max_count;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.max_count;
    EXPECT_EQ(buffer[c.max_count], u'#') << "wrote past the buffer of " << c.max_count;
  }
}

// With max_count 0 the buffer argument receives the address of the resource text itself. That text
// need not be terminated, so its length is taken from the return value (13 for the German string
// 17).
TEST(LoadString, ZeroBufferSizeGivesAPointerToTheResource) {
  LocaleEnvironment env(nullptr, nullptr, "de_DE.UTF-8");
  const WCHAR* text = nullptr;
  // The pointer variable's address is passed in the LPWSTR slot, as the zero-size form of the call
  // expects.
  const int n = LoadStringW(nullptr, 17, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(n, 13);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 13), u"Zw\u00f6lf Zeichen");
}

// Each failure returns 0: a missing id in an existing block, a missing block, an id past the
// 16-bit string id range, a null buffer, a negative size and a module handle the loader does not
// know. The program's own module handle works like nullptr.
TEST(LoadString, MissingStringsAndBadArgumentsGiveZero) {
  WCHAR buffer[8] = {u'x', 0};
  EXPECT_EQ(LoadStringW(nullptr, 2, buffer, 8), 0);      // block exists, string does not
  EXPECT_EQ(LoadStringW(nullptr, 4000, buffer, 8), 0);   // no such block
  EXPECT_EQ(LoadStringW(nullptr, 70000, buffer, 8), 0);  // beyond any id
  EXPECT_EQ(LoadStringW(nullptr, 1, nullptr, 8), 0);
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, -1), 0);
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x1234), 1, buffer, 8), 0);  // not this program
  EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 1, buffer, 8), 3);
}

// FindResourceExW with an explicit language returns only that language's resource, while
// FindResourceW takes the locale's language. Each kind of miss (language, name, type, module) sets
// its own error, and "#1x" is not a valid "#number" form, so it is looked up as a name that does
// not exist.
TEST(FindResource, ExactLanguagesNamesAndErrors) {
  LocaleEnvironment env(nullptr, nullptr, "de_DE.UTF-8");
  const HMODULE self = GetModuleHandleW(nullptr);
  HRSRC german = FindResourceExW(self, RT_DIALOG, MAKEINTRESOURCEW(200), 0x0407);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_DIALOG), german);  // the locale's language
  HRSRC english = FindResourceExW(self, RT_DIALOG, MAKEINTRESOURCEW(200), 0x0409);
  ASSERT_NE(english, nullptr);
  EXPECT_NE(english, german);

  struct Case {
    HMODULE module;
    LPCWSTR type;
    LPCWSTR name;
    WORD language;
    DWORD error;
  } const failures[] = {
      {self, RT_DIALOG, MAKEINTRESOURCEW(200), 0x0411, ERROR_RESOURCE_LANG_NOT_FOUND},
      {self, RT_DIALOG, MAKEINTRESOURCEW(201), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {self, RT_MENU, MAKEINTRESOURCEW(200), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {reinterpret_cast<HMODULE>(0x1000), RT_DIALOG, MAKEINTRESOURCEW(200), 0, ERROR_RESOURCE_DATA_NOT_FOUND},
      {self, RT_GROUP_ICON, u"#1x", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : failures) {
    // Clearing the error first keeps a value left by an earlier call from satisfying the check.
    SetLastError(0);
    EXPECT_EQ(FindResourceExW(c.module, c.type, c.name, c.language), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Names compare case-insensitively; "#103" is the integer 103.
  EXPECT_NE(FindResourceW(self, u"NamedIcon", RT_GROUP_ICON), nullptr);
  // "#103" is parsed as the integer id 103, so both lookups must yield the same handle.
  EXPECT_EQ(FindResourceW(self, u"#103", RT_GROUP_ICON), FindResourceW(self, MAKEINTRESOURCEW(103), RT_GROUP_ICON));
}

// Size, load and lock must describe the same bytes: the German template parses in full, and one
// byte less fails. That shows the reported size carries no trailing slack.
TEST(FindResource, LoadLockAndSizeAgreeOnTheData) {
  LocaleEnvironment env(nullptr, nullptr, "de_DE.UTF-8");
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(res, nullptr);
  const DWORD size = SizeofResource(nullptr, res);
  const auto* data = static_cast<const std::byte*>(LockResource(LoadResource(nullptr, res)));
  ASSERT_NE(data, nullptr);
  const auto parsed = plat::user::parse_dialog_template({data, size});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->title, u"Deutscher Dialog");
  ASSERT_EQ(parsed->items.size(), 1u);
  EXPECT_EQ(parsed->items[0].title.name, u"Kontrolle");
  EXPECT_FALSE(plat::user::parse_dialog_template({data, size - 1}).has_value());

  int not_a_resource = 0;
  // A handle that FindResource did not issue gives size 0 and a null load rather than being read
  // as a resource.
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&not_a_resource)), 0u);
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&not_a_resource)), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

// Each image of the test icon has this value in its top-left pixel.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Selection takes the exact size first, then the next larger image scaled down, then the largest
// image scaled up. A 0 size with LR_DEFAULTSIZE uses the system icon size, and without it uses the
// best image's own size. The bottom-right pixel shows which source image was used, and its alpha
// survives for 16 x 16.
TEST(LoadImage, PicksTheImageThatFitsTheRequestedSize) {
  struct Case {
    int cx, cy;
    UINT flags;
    int width, height;
    std::uint32_t fill;
  } const cases[] = {
      {32, 32, LR_DEFAULTCOLOR, 32, 32, 0xFF00FF00},  // the 32 x 32 image
      {16, 16, LR_DEFAULTCOLOR, 16, 16, 0x80FF0000},  // the 16 x 16 image, its alpha kept
      {48, 48, LR_DEFAULTCOLOR, 48, 48, 0xFF0000FF},
      {24, 24, LR_DEFAULTCOLOR, 24, 24, 0xFF00FF00},  // next larger image, scaled down
      {64, 64, LR_DEFAULTCOLOR, 64, 64, 0xFF0000FF},  // largest image, scaled up
      {0, 0, LR_DEFAULTSIZE, 32, 32, 0xFF00FF00},     // the system's icon size
      {0, 0, LR_DEFAULTCOLOR, 32, 32, 0xFF00FF00},    // actual size of the best image
  };
  for (const Case& c : cases) {
    // Every failure inside this iteration is labelled with the requested size.
    SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy);
    HANDLE h = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(103), IMAGE_ICON, c.cx, c.cy, c.flags);
    ASSERT_NE(h, nullptr);
    const auto image = plat::user::icon_image(static_cast<HICON>(h));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Pixels are stored row by row, width * height entries, with back() the bottom-right pixel.
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(image->pixels.back(), c.fill);
    EXPECT_EQ(image->pixels.front(), kWhite);  // top-left stays top-left
    // Icons from LoadImageW without LR_SHARED are separate objects, so each one is destroyed here.
    DestroyIcon(static_cast<HICON>(h));
  }
}

// In icon 104, pixels covered by the mask come out as 0 and the others keep their colour; index 5
// * 8 + x walks row 5 of the 8 x 8 image.
TEST(LoadImage, MaskedAndBrokenImages) {
  HANDLE masked = LoadImageW(nullptr, MAKEINTRESOURCEW(104), IMAGE_ICON, 8, 8, LR_DEFAULTCOLOR);
  ASSERT_NE(masked, nullptr);
  const auto image = plat::user::icon_image(static_cast<HICON>(masked));
  ASSERT_TRUE(image.has_value());
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(image->pixels[static_cast<std::size_t>(5 * 8 + x)], x < 4 ? 0u : 0xFF808080u) << x;
  }
  DestroyIcon(static_cast<HICON>(masked));

  SetLastError(0);
  // Icon 105 fails with ERROR_INVALID_DATA and 106 fails too, and asking for IMAGE_BITMAP from an
  // icon resource gives null.
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(105), IMAGE_ICON, 32, 32, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(106), IMAGE_ICON, 32, 32, 0), nullptr);
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(103), IMAGE_BITMAP, 32, 32, 0), nullptr);
}

// LoadIconW hands back the same handle for a repeated request, so these icons are not destroyed;
// the loaded image has the system size of 32.
TEST(LoadImage, SharedIconsAreLoadedOnce) {
  const HMODULE self = GetModuleHandleW(nullptr);
  HICON a = LoadIconW(self, MAKEINTRESOURCEW(103));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(103)), a);
  EXPECT_EQ(plat::user::icon_image(a)->width, 32);
  // "namedicon" finds the resource stored as "NamedIcon", because names compare
  // case-insensitively.
  EXPECT_NE(LoadIconW(self, u"namedicon"), a);  // another resource, another icon
}

// The two 32 x 32 entries differ only in their third field, and index 2 wins over index 1. 17
// picks the 20 x 20 entry (index 4) over 32, because the smallest larger size is preferred. 8
// picks 16, and 100 falls back to the largest, 48.
TEST(IconRules, ChooseExactThenNextLargerThenLargest) {
  const std::vector<IconDirEntry> entries = {
      {16, 16, 32, 0, 1}, {32, 32, 8, 0, 2}, {32, 32, 32, 0, 3}, {48, 48, 32, 0, 4}, {20, 20, 32, 0, 5}};
  struct Case {
    int cx, cy;
    std::size_t chosen;
  } const cases[] = {{32, 32, 2}, {16, 16, 0}, {17, 17, 4}, {24, 24, 2}, {40, 40, 3}, {100, 100, 3}, {8, 8, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(plat::user::choose_icon_entry(entries, c.cx, c.cy), c.chosen) << c.cx;
  }
}

// Builds a 40-byte header with width 2, height 4 (colour rows plus mask rows), 1 plane and 32
// bits. Four 4-byte pixels follow, then 8 mask bytes: 2 rows, each padded to 4 bytes.
std::vector<std::uint8_t> valid_image() {
  // 2 x 2, 32 bits, with a mask.
  std::vector<std::uint8_t> d = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
  // Zero-fills the rest of the header, so compression and the later fields are 0.
  d.resize(40, 0);
  for (int i = 0; i < 4; ++i) d.insert(d.end(), {1, 2, 3, 255});
  d.resize(d.size() + 8, 0);
  return d;
}

// Each mutation breaks one header field. Byte 5 is the width's second byte, so setting it to 2
// makes the width 514, and byte 11 is the top byte of the height, so 0x80 makes the height
// negative.
TEST(IconRules, MalformedImagesAreRejected) {
  ASSERT_TRUE(plat::user::decode_icon_image(valid_image()).has_value());
  struct Mutation {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } const mutations[] = {
      {"header size", 0, 12}, {"width 0", 4, 0},     {"odd height", 8, 3},   {"negative height", 11, 0x80},
      {"planes", 12, 2},      {"8 bits", 14, 8},      {"compressed", 16, 1},  {"width 512", 5, 2},
  };
  for (const Mutation& m : mutations) {
    auto d = valid_image();
    d[m.at] = m.value;
    EXPECT_FALSE(plat::user::decode_icon_image(d).has_value()) << m.what;
  }
  auto truncated = valid_image();
  // 40 + 15 ends one byte short of the 16 pixel bytes, before the mask is even reached.
  truncated.resize(40 + 15);
  EXPECT_FALSE(plat::user::decode_icon_image(truncated).has_value());
  EXPECT_FALSE(plat::user::decode_icon_image({}).has_value());
}

// Dialogs come from the template of the chosen language and reach the dialog
// manager with their parameter.
class DialogFromResource : public testing::Test {
 protected:
  // Windows cannot be created without a backend, and an ASSERT failing here stops the test before
  // its body runs.
  void SetUp() override {
    ASSERT_TRUE(plat::user::use_display_backend(std::make_unique<plat::display::HeadlessBackend>()));
  }
  void TearDown() override {
    // Stops once a window refuses destruction, since GetTopWindow would keep returning it and the
    // loop would never end.
    while (HWND h = GetTopWindow(nullptr)) {
      if (!DestroyWindow(h)) break;
    }
  }

  // Records the WM_INITDIALOG parameter, and for kEndAtOnce ends the dialog with 7, which
  // DialogBoxParamW then returns. Every other message returns FALSE for default handling.
  static INT_PTR CALLBACK record_init(HWND dialog, UINT msg, WPARAM, LPARAM lparam) {
    if (msg == WM_INITDIALOG) {
      init_param = lparam;
      if (lparam == kEndAtOnce) EndDialog(dialog, 7);
      return TRUE;
    }
    return FALSE;
  }
  static constexpr LPARAM kEndAtOnce = -5;
  // Static inline storage lets the static dialog procedure write a value the test can read.
  static inline LPARAM init_param = 0;

  static std::u16string text_of(HWND hwnd) {
    WCHAR buffer[64] = {};
    const int n = GetWindowTextW(hwnd, buffer, 64);
    return std::u16string(buffer, static_cast<std::size_t>(n));
  }
};

// German takes the German template; Japanese has none and falls back to English. 1002 is the check
// control's id in the template.
TEST_F(DialogFromResource, ModelessDialogUsesTheLocaleTemplate) {
  struct Case {
    const char* lang;
    std::u16string title, check;
  } const cases[] = {
      {"de_DE.UTF-8", u"Deutscher Dialog", u"Kontrolle"},
      {"ja_JP.UTF-8", u"English dialog", u"Check"},  // no Japanese template: English
  };
  for (const Case& c : cases) {
    LocaleEnvironment env(nullptr, nullptr, c.lang);
    // Reset before each case, so a 42 left by the previous case cannot pass.
    init_param = 0;
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(200), nullptr, record_init, 42);
    ASSERT_NE(dialog, nullptr) << c.lang;
    EXPECT_EQ(init_param, 42);
    EXPECT_EQ(text_of(dialog), c.title);
    EXPECT_EQ(text_of(GetDlgItem(dialog, 1002)), c.check);
    DestroyWindow(dialog);
  }
}

TEST_F(DialogFromResource, ModalDialogReturnsItsResultAndMissingOnesFail) {
  // Ending the dialog during initialisation makes the modal call return at once with 7. A missing
  // template gives -1 with ERROR_RESOURCE_NAME_NOT_FOUND for a modal dialog, and null for a
  // modeless one.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(200), nullptr, record_init, kEndAtOnce), 7);
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(201), nullptr, record_init, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(CreateDialogParamW(nullptr, u"NODIALOG", nullptr, record_init, 0), nullptr);
}

}  // namespace
