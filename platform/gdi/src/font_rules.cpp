// Font rules that need neither fontconfig nor FreeType: which family and
// language a platform face name asks for, and how a requested height becomes
// a cell of whole pixels.
#include <algorithm>
#include <array>
#include <cmath>

#include "font_engine.h"
#include "plat/utf16.h"

namespace plat::gdi {

namespace {

// One row of the alias table: a face name matched without regard to case, whether it is kept ahead
// of the generic family, and an optional language that replaces the one taken from the character
// set.
struct FaceAlias {
  std::u16string_view name;
  bool keep_name;  // try the name itself before the generic family
  const char* generic;
  const char* lang;
};

// The platform's face names. Pseudo-names (dialog and system faces) go straight
// to the generic family; real names are tried first in case the face is
// installed. The East-Asian faces carry the language whose glyphs they hold.
constexpr std::array kAliases{
    FaceAlias{u"", false, "sans-serif", ""},
    FaceAlias{u"System", false, "sans-serif", ""},
    FaceAlias{u"MS Shell Dlg", false, "sans-serif", ""},
    FaceAlias{u"MS Shell Dlg 2", false, "sans-serif", ""},
    FaceAlias{u"MS Sans Serif", true, "sans-serif", ""},
    FaceAlias{u"Microsoft Sans Serif", true, "sans-serif", ""},
    FaceAlias{u"Tahoma", true, "sans-serif", ""},
    FaceAlias{u"Segoe UI", true, "sans-serif", ""},
    FaceAlias{u"Arial", true, "sans-serif", ""},
    FaceAlias{u"Verdana", true, "sans-serif", ""},
    FaceAlias{u"Courier", true, "monospace", ""},
    FaceAlias{u"Courier New", true, "monospace", ""},
    FaceAlias{u"Terminal", false, "monospace", ""},
    FaceAlias{u"Fixedsys", false, "monospace", ""},
    FaceAlias{u"Lucida Console", true, "monospace", ""},
    FaceAlias{u"Consolas", true, "monospace", ""},
    FaceAlias{u"MS UI Gothic", true, "sans-serif", "ja"},
    FaceAlias{u"MS Gothic", true, "sans-serif", "ja"},
    FaceAlias{u"MS PGothic", true, "sans-serif", "ja"},
    FaceAlias{u"Meiryo", true, "sans-serif", "ja"},
    FaceAlias{u"Meiryo UI", true, "sans-serif", "ja"},
    FaceAlias{u"PMingLiU", true, "sans-serif", "zh-tw"},
    FaceAlias{u"MingLiU", true, "sans-serif", "zh-tw"},
    FaceAlias{u"Microsoft JhengHei", true, "sans-serif", "zh-tw"},
    FaceAlias{u"Gulim", true, "sans-serif", "ko"},
    FaceAlias{u"GulimChe", true, "sans-serif", "ko"},
    FaceAlias{u"Dotum", true, "sans-serif", "ko"},
    FaceAlias{u"Batang", true, "sans-serif", "ko"},
    FaceAlias{u"Malgun Gothic", true, "sans-serif", "ko"},
    FaceAlias{u"SimSun", true, "sans-serif", "zh-cn"},
    FaceAlias{u"NSimSun", true, "sans-serif", "zh-cn"},
    FaceAlias{u"SimHei", true, "sans-serif", "zh-cn"},
    FaceAlias{u"Microsoft YaHei", true, "sans-serif", "zh-cn"},
};

// Only the four East-Asian character sets give a language; any other value leaves the query
// without one.
const char* lang_for_charset(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGUL_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    default: return "";
  }
}

}  // namespace

// Starts from the name itself in UTF-8, the sans-serif family behind it and the character set's
// language. The first alias that matches then overrides these. A name with no alias keeps itself
// as the family with sans-serif behind it.
FaceQuery face_query_for(std::u16string_view face_name, BYTE charset) {
  FaceQuery q{to_utf8(face_name), "sans-serif", lang_for_charset(charset)};
  for (const FaceAlias& alias : kAliases) {
    if (!equal_ignore_case(alias.name, face_name)) continue;
    // Pseudo-names send fontconfig the generic family alone.
    if (!alias.keep_name) q.family.clear();
    q.generic = alias.generic;
    // An alias without a language keeps the character set's, so Tahoma with SHIFTJIS_CHARSET still
    // asks for "ja".
    if (*alias.lang != '\0') q.lang = alias.lang;
    break;
  }
  return q;
}

// Example with upem 1000, ascender 800, descender -200: a height of 20 gives em 20, ascent 16,
// descent 4. A height of -20 gives the same. With a taller design cell of 1448, 20 gives em
// 20000/1448, about 13.8.
CellScale scale_cell(LONG requested_height, int units_per_em, int ascender, int descender) {
  CellScale c;
  // The floors of 1 keep degenerate face metrics from dividing by zero.
  const int design_cell = std::max(1, ascender - descender);
  const int upem = std::max(1, units_per_em);
  // A zero height takes the positive branch as a 16-pixel cell.
  if (requested_height == 0) requested_height = 16;  // a default size for "don't care"
  if (requested_height > 0) {
    c.em_pixels = static_cast<double>(requested_height) * upem / design_cell;
    c.ascent = static_cast<int>(std::lround(static_cast<double>(ascender) * requested_height / design_cell));
    // Clamping keeps the descent from going negative when the ascender alone exceeds the design
    // cell.
    c.ascent = std::clamp(c.ascent, 0, static_cast<int>(requested_height));
    c.descent = static_cast<int>(requested_height) - c.ascent;
  } else {
    // Ascent and descent are rounded separately here, so their sum need not equal the em.
    c.em_pixels = -static_cast<double>(requested_height);
    c.ascent = static_cast<int>(std::lround(ascender * c.em_pixels / upem));
    c.descent = static_cast<int>(std::lround(-descender * c.em_pixels / upem));
  }
  return c;
}

// The caller must have i below text.size(). A surrogate pair D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600. A lone surrogate advances i by one only.
char32_t next_code_point(std::u16string_view text, std::size_t& i) {
  const char16_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    const char16_t lo = text[i++];
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(lo) - 0xDC00);
  }
  return c;
}

int RealizedFont::text_width(std::u16string_view text) {
  int w = 0;
  // Each glyph call takes the engine's lock and may render or look up a fallback face on first
  // use. No kerning is added between code points.
  for (std::size_t i = 0; i < text.size();) w += glyph(next_code_point(text, i)).advance;
  return w;
}

}  // namespace plat::gdi
