// The resource compiler proper: a resource script in, resources out.
//
// The language understood (keywords are case-insensitive):
//   #include "file" / <file>, #define NAME value, #undef, #ifdef / #ifndef /
//   #if 0|1 / #else / #endif, #pragma (ignored), // and /* */ comments.
//   LANGUAGE lang, sublang                      - language of what follows
//   name DIALOGEX x, y, cx, cy [, helpid]       - DLGTEMPLATEEX
//   name DIALOG x, y, cx, cy                    - DLGTEMPLATE
//     options: STYLE, EXSTYLE, CAPTION "text", FONT size, "face"[, weight,
//     italic, charset], MENU name, CLASS name, LANGUAGE l, s,
//     CHARACTERISTICS n, VERSION n
//     BEGIN controls END: CONTROL text, id, class, style, x, y, cx, cy
//     [, exstyle [, helpid]], and the short forms LTEXT RTEXT CTEXT PUSHBUTTON
//     DEFPUSHBUTTON CHECKBOX AUTOCHECKBOX RADIOBUTTON AUTORADIOBUTTON STATE3
//     AUTO3STATE GROUPBOX (text, id, x, y, cx, cy [, style [, exstyle]]) and
//     EDITTEXT (id, x, y, cx, cy [, style [, exstyle]]).
//   STRINGTABLE [LANGUAGE l, s] BEGIN id[,] "text" ... END
//   name ICON "file.ico"
// Numbers are decimal or 0x hex; expressions combine them with | + - ~ ( ).
// In a style, "NOT x" removes x. A dialog without STYLE gets WS_POPUP |
// WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION, FONT adds DS_SETFONT.
// Every control gets WS_CHILD | WS_VISIBLE; a short form adds its type bits,
// and its usual extras (WS_TABSTOP, WS_GROUP, WS_BORDER) only when no style is
// written. Resources without a LANGUAGE are English (United States), 0x0409.
#pragma once

#include "rc/preprocessor.h"
#include "rc/resource.h"

#include <string>
#include <string_view>
#include <vector>

namespace rc {

inline constexpr std::uint16_t kDefaultLanguage = 0x0409;

struct Compilation {
  std::vector<Resource> resources;
  std::vector<std::string> dependencies;  // files read besides the script
};

// Throws CompileError naming the file and line of the first fault.
Compilation compile(std::string_view script, const std::string& file_name, FileLoader loader);

}  // namespace rc
