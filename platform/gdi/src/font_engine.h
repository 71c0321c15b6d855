// Fonts made real: a LOGFONTW is mapped through fontconfig to a face file and
// rasterised with FreeType at the pixel size its height asks for. Realised
// fonts, faces and glyph bitmaps are cached for the life of the process, so
// that only the first use of a face or glyph costs anything; fontconfig's
// answers are kept across processes in the font cache (font_cache.h), so a
// start-up that asks what an earlier one asked never loads fontconfig.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "windef.h"
#include "wingdi.h"

namespace plat::gdi {

// What fontconfig is asked for a face name: the family to try first, the
// generic family behind it and the language whose script the face is meant for.
struct FaceQuery {
  std::string family;   // UTF-8; empty = the generic family alone
  std::string generic;  // "sans-serif" or "monospace"
  std::string lang;     // "", "ja", "zh-tw", "ko" or "zh-cn"
};
// Pure mapping of the platform's face names and character sets to a query.
FaceQuery face_query_for(std::u16string_view face_name, BYTE charset);

// Pixel metrics of a realised font. The cell is ascent + descent = height.
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  int weight = FW_NORMAL;
  int underline_offset = 0;  // rows below the baseline to the underline's top
  int underline_thickness = 1;
  int strikeout_offset = 0;  // rows above the baseline to the strike-out's top
  int strikeout_thickness = 1;
};

// Scales a face's vertical design metrics to a cell: a positive request is the
// cell height (ascent + descent), a negative one the em height. Pure.
struct CellScale {
  double em_pixels = 0;
  int ascent = 0;
  int descent = 0;
};
CellScale scale_cell(LONG requested_height, int units_per_em, int ascender, int descender);

struct Glyph {
  int left = 0;  // pen position to the bitmap's left edge
  int top = 0;   // baseline to the bitmap's top row (up is positive)
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, 0..255
};

class RealizedFont;

// The process-wide font engine (the font cache, fontconfig loaded on a miss,
// FreeType library, caches). Thread-safe.
std::shared_ptr<RealizedFont> realize_font(const LOGFONTW& lf);

class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  virtual const FontMetrics& metrics() const = 0;
  // The glyph of a code point, from this face or, when it lacks it, from a face
  // fontconfig finds for it; the face's missing-glyph box when none has it.
  virtual const Glyph& glyph(char32_t c) = 0;
  // Sum of the advances of a UTF-16 string.
  int text_width(std::u16string_view text);
};

// Decodes one code point of UTF-16 at text[i], advancing i; an unpaired
// surrogate is returned as itself.
char32_t next_code_point(std::u16string_view text, std::size_t& i);

}  // namespace plat::gdi
