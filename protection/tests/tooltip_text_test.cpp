#include "tooltip_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stringapiset.h>

#include <cstring>
#include <string>

#include "plat/testing/child_process.h"

namespace {

const std::u16string kEnglish = u"Indicates the hazard level when the hard disk drive protection is engaged.";
const std::u16string kSpanish =
    u"Indica el nivel de riesgo cuando se activa la protecci\u00f3n de la unidad de disco duro.";
const std::u16string kJapanese =
    u"\u30cf\u30fc\u30c9\u30c7\u30a3\u30b9\u30af \u30c9\u30e9\u30a4\u30d6\u306e\u4fdd\u8b77\u304c\u4f5c\u52d5\u3057"
    u"\u305f\u3068\u304d\u306e\u5371\u967a\u30ec\u30d9\u30eb\u3092\u793a\u3057\u307e\u3059\u3002";

struct Case {
  const char* name;
  const char* lang;
  UINT code;         // TTN_NEEDTEXTW or TTN_NEEDTEXTA
  bool idIsWindow;   // the sender id is a child window with control id `id`
  UINT_PTR id;
  UINT codePage;     // ANSI requests
  std::u16string expected;  // what the buffer holds, read back in `codePage` for ANSI
};

// Runs one request in a child process, so that each case has the locale it
// names from the start; 0 when the answer was as expected.
int RunCase(const Case& c) {
  ::unsetenv("DISPLAY");
  ::setenv("LC_ALL", c.lang, 1);
  ::setenv("LANG", c.lang, 1);
  HWND parent = CreateWindowExW(0, u"BUTTON", u"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"BUTTON", u"child", WS_CHILD, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(c.idIsWindow ? c.id : 5), nullptr, nullptr);
  if (parent == nullptr || child == nullptr) return 10;

  NMTTDISPINFOW wide{};
  NMTTDISPINFOA ansi{};
  std::memset(wide.szText, 0x55, sizeof wide.szText);  // whatever the buffer held before
  std::memset(ansi.szText, 0x55, sizeof ansi.szText);
  NMHDR* header = c.code == TTN_NEEDTEXTW ? &wide.hdr : &ansi.hdr;
  header->code = c.code;
  header->idFrom = c.idIsWindow ? reinterpret_cast<UINT_PTR>(child) : c.id;
  header->hwndFrom = nullptr;
  if (c.idIsWindow) {
    wide.uFlags = TTF_IDISHWND;
    ansi.uFlags = TTF_IDISHWND;
  }
  tooltip_text::Answer(header, c.codePage);

  std::u16string got;
  if (c.code == TTN_NEEDTEXTW) {
    const void* end = std::memchr(wide.szText, 0, sizeof wide.szText);
    if (end == nullptr) return 11;
    got = wide.szText;
  } else {
    const void* end = std::memchr(ansi.szText, 0, sizeof ansi.szText);
    if (end == nullptr) return 12;  // unterminated
    WCHAR back[100] = {};
    if (ansi.szText[0] != '\0' && MultiByteToWideChar(c.codePage, 0, ansi.szText, -1, back, 100) == 0) return 13;
    got = back;
  }
  return got == c.expected ? 0 : 1;
}

TEST(TooltipTextTest, AnswersOnlyControl1007WithinTheRequestBuffer) {
  const Case cases[] = {
      {"wide by id", "en_US.UTF-8", TTN_NEEDTEXTW, false, 1007, 0, kEnglish},
      {"wide, other control", "en_US.UTF-8", TTN_NEEDTEXTW, false, 1002, 0, u""},
      {"wide by window", "en_US.UTF-8", TTN_NEEDTEXTW, true, 1007, 0, kEnglish},
      {"ansi by window, other control", "en_US.UTF-8", TTN_NEEDTEXTA, true, 1003, 1252, u""},
      {"ansi by id", "en_US.UTF-8", TTN_NEEDTEXTA, false, 1007, 1252, kEnglish},
      // 84 characters: cut to 79 and the terminator.
      {"wide, long text", "es_ES.UTF-8", TTN_NEEDTEXTW, false, 1007, 0, kSpanish.substr(0, 79)},
      {"ansi, long text", "es_ES.UTF-8", TTN_NEEDTEXTA, false, 1007, 1252, kSpanish.substr(0, 79)},
      {"ansi, double-byte code page", "ja_JP.UTF-8", TTN_NEEDTEXTA, false, 1007, 932, kJapanese},
      // Three bytes a character do not fit the conversion buffer of two a
      // character: the tip is empty, never an unterminated buffer.
      {"ansi, text that does not fit its conversion", "ja_JP.UTF-8", TTN_NEEDTEXTA, false, 1007, CP_UTF8, u""},
  };
  for (const Case& c : cases) {
    const plat::testing::ChildResult r = plat::testing::run_in_child([&c] { return RunCase(c); });
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.exit_code, 0) << c.name;
  }
}

TEST(TooltipTextTest, RequestedControlFollowsTheWindowFlag) {
  const plat::testing::ChildResult r = plat::testing::run_in_child([] {
    ::unsetenv("DISPLAY");
    HWND parent = CreateWindowExW(0, u"BUTTON", u"p", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"BUTTON", u"c", WS_CHILD, 0, 0, 5, 5, parent, reinterpret_cast<HMENU>(1011),
                                 nullptr, nullptr);
    NMTTDISPINFOA ansi{};
    ansi.hdr.code = TTN_NEEDTEXTA;
    ansi.hdr.idFrom = reinterpret_cast<UINT_PTR>(child);
    if (tooltip_text::RequestedControl(&ansi.hdr) != reinterpret_cast<UINT_PTR>(child)) return 1;
    ansi.uFlags = TTF_IDISHWND;
    if (tooltip_text::RequestedControl(&ansi.hdr) != 1011) return 2;
    // The flag is read where the code's record form keeps it: an ANSI code
    // on a wide record finds no flag there.
    NMTTDISPINFOW wide{};
    wide.hdr.code = TTN_NEEDTEXTA;
    wide.hdr.idFrom = 1007;
    wide.uFlags = TTF_IDISHWND;
    if (tooltip_text::RequestedControl(&wide.hdr) != 1007) return 3;
    return 0;
  });
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
