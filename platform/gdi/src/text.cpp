// Text on a device context: measuring, TextOutW and DrawTextW.
#include <algorithm>
#include <string>
#include <string_view>

#include "gdi_state.h"
#include "plat/utf16.h"
#include "text_layout.h"
#include "wingdi.h"

using plat::gdi::DcObject;
using plat::gdi::FontMetrics;
using plat::gdi::FontObject;
using plat::gdi::GdiState;
using plat::gdi::RealizedFont;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Bundles the DC, its selected font object and that font's realized form; each later field stays
// null when an earlier lookup fails, so a null realized pointer means there is nothing to measure
// or draw with.
struct TextContext {
  DcObject* dc = nullptr;
  FontObject* font = nullptr;
  RealizedFont* realized = nullptr;
};

TextContext text_context(GdiState& st, HDC hdc) {
  TextContext c;
  c.dc = st.get<DcObject>(hdc);
  if (c.dc == nullptr) return c;
  c.font = st.get<FontObject>(c.dc->attr.font);
  if (c.font != nullptr) c.realized = st.realized(*c.font);
  return c;
}

// A negative count reads up to the terminating NUL via wide_length; otherwise exactly count units
// are taken, embedded NULs included.
std::u16string_view text_view(LPCWSTR text, int count) {
  if (count < 0) return std::u16string_view(text, plat::wide_length(text));
  return std::u16string_view(text, static_cast<std::size_t>(count));
}

// Draws one line whose cell's top-left is at logical (x, top), within `clip`
// (surface coordinates). `marked` are the UTF-16 indices to underline (mnemonics).
void draw_line_of_text(const TextContext& c, int x, int top, std::u16string_view text,
                       const std::vector<std::size_t>& marked, const RECT& clip) {
  DcObject& dc = *c.dc;
  if (dc.surface == nullptr) return;  // detached from its surface: draws nothing
  RealizedFont& font = *c.realized;
  const FontMetrics& m = font.metrics();
  // Adding the DC origin turns the logical cell corner into surface coordinates, and glyphs hang
  // from a baseline ascent pixels below the cell top: origin (10, 5), x 0, top 0 and ascent 12
  // give a baseline at row 17.
  const int sx = x + dc.origin.x;
  const int stop = top + dc.origin.y;
  const int baseline = stop + m.ascent;
  plat::gdi::Surface& surface = *dc.surface;
  const std::uint32_t ink = plat::gdi::to_pixel(dc.attr.text_color);
  const int width = font.text_width(text);
  // Writes go straight into the pixel buffer, so every rectangle is first cut to clip, which
  // callers build from effective_clip so it lies within the surface.
  const auto fill = [&](int l, int t, int r, int b, std::uint32_t pixel) {
    const RECT area = plat::gdi::intersect(RECT{l, t, r, b}, clip);
    for (int y = area.top; y < area.bottom; ++y)
      std::fill_n(surface.pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface.width + area.left,
                  area.right - area.left, pixel);
  };
  // The opaque background covers the whole cell, measured width by font height, before any glyph
  // is blended over it.
  if (dc.attr.bk_mode == OPAQUE) fill(sx, stop, sx + width, stop + m.height, plat::gdi::to_pixel(dc.attr.bk_color));

  int pen = sx;
  std::size_t mark = 0;
  // next_code_point moves i past one code point, so at keeps the UTF-16 index where this character
  // starts, the index the marks use.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const plat::gdi::Glyph& g = font.glyph(plat::gdi::next_code_point(text, i));
    if (g.width > 0 && g.rows > 0) {
      plat::gdi::blend_mask(surface, clip, pen + g.left, baseline - g.top, g.coverage.data(), g.width, g.rows, g.width,
                            ink);
    }
    while (mark < marked.size() && marked[mark] < at) ++mark;
    // Marks arrive in ascending order, so the cursor only moves forward; a mark equal to this
    // start underlines the character's advance, and one falling inside a surrogate pair never
    // matches and is skipped.
    if (mark < marked.size() && marked[mark] == at) {
      const int ul = baseline + m.underline_offset;
      fill(pen, ul, pen + g.advance, ul + m.underline_thickness, ink);
    }
    pen += g.advance;
  }
  // Font-wide underline and strike-out span the width from text_width; strike-out sits
  // strikeout_offset above the baseline, underline underline_offset below it.
  if (c.font->lf.lfUnderline) {
    const int ul = baseline + m.underline_offset;
    fill(sx, ul, sx + width, ul + m.underline_thickness, ink);
  }
  if (c.font->lf.lfStrikeOut) {
    const int so = baseline - m.strikeout_offset;
    fill(sx, so, sx + width, so + m.strikeout_thickness, ink);
  }
}

bool in_coordinate_space(int x, int y) { return plat::gdi::in_coordinate_space(POINT{x, y}); }

}  // namespace

// A count of 0 measures empty text even with a null string. The height is the font's full cell
// height whatever the text.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  if (psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) return FALSE;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  const TextContext ctx = text_context(st, hdc);
  if (ctx.realized == nullptr) return FALSE;
  const std::u16string_view text = c == 0 ? std::u16string_view() : text_view(lpString, c);
  psizl->cx = ctx.realized->text_width(text);
  psizl->cy = ctx.realized->metrics().height;
  return TRUE;
}

// The result is built locally and copied out whole, so on failure the caller's structure is left
// as it was.
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  if (lptm == nullptr) return FALSE;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  const TextContext ctx = text_context(st, hdc);
  if (ctx.realized == nullptr) return FALSE;
  const FontMetrics& m = ctx.realized->metrics();
  const LOGFONTW& lf = ctx.font->lf;
  TEXTMETRICW tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internal_leading;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = m.ave_char_width;
  tm.tmMaxCharWidth = m.max_char_width;
  tm.tmWeight = m.weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // The platform's flag bits: VARIABLE_PITCH here means "not fixed", and the
  // vector and TrueType bits are set for outline faces.
  tm.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x01 | 0x02 | 0x04);
  tm.tmCharSet = lf.lfCharSet;
  *lptm = tm;
  return TRUE;
}

// Length stops at the first NUL within LF_FACESIZE. A null buffer asks for the size with
// terminator; otherwise at most c - 1 characters are copied and terminated, and the count copied
// is returned: Tahoma with c = 4 writes Tah and returns 3, and with a null buffer returns 7.
int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  const TextContext ctx = text_context(st, hdc);
  if (ctx.font == nullptr) return 0;
  const WCHAR* face = ctx.font->lf.lfFaceName;
  const int len = static_cast<int>(std::find(face, face + LF_FACESIZE, u'\0') - face);
  if (lpName == nullptr) return len + 1;
  if (c <= 0) return 0;
  const int n = std::min(len, c - 1);
  std::copy_n(face, n, lpName);
  lpName[n] = u'\0';
  return n;
}

// A negative count is rejected here rather than read to a NUL. The range check uses the passed x
// and y, before TA_UPDATECP replaces them with the current position.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0 || (lpString == nullptr && c > 0)) return FALSE;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  const TextContext ctx = text_context(st, hdc);
  if (ctx.realized == nullptr) return FALSE;
  if (!in_coordinate_space(x, y)) return FALSE;
  const std::u16string_view text = c == 0 ? std::u16string_view() : std::u16string_view(lpString, static_cast<std::size_t>(c));
  const FontMetrics& m = ctx.realized->metrics();
  const int width = ctx.realized->text_width(text);
  const UINT align = ctx.dc->attr.text_align;
  const bool update_cp = (align & TA_UPDATECP) != 0;
  if (update_cp) {
    x = ctx.dc->attr.position.x;
    y = ctx.dc->attr.position.y;
  }
  int left = x;
  // TA_CENTER's bits include TA_RIGHT's and TA_BASELINE's include TA_BOTTOM's, so the exact
  // matches come first. With x 100 and width 40, centred text starts at 80 and right-aligned at
  // 60; y 50 with ascent 12 puts a baseline-aligned cell top at 38.
  if ((align & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (align & TA_RIGHT) {
    left = x - width;
  }
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - m.ascent;
  } else if (align & TA_BOTTOM) {
    top = y - m.height;
  }
  draw_line_of_text(ctx, left, top, text, {}, plat::gdi::effective_clip(ctx.dc->target()));
  // The current position moves past the text, except for centred text.
  if (update_cp && (align & TA_CENTER) != TA_CENTER) ctx.dc->attr.position.x = (align & TA_RIGHT) ? x - width : x + width;
  return TRUE;
}

// -1 reads to the terminating NUL. Lines are split, wrapped, stripped of prefixes and measured,
// then either the size is reported or each line is drawn one font height below the last.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  if (lprc == nullptr || lpchText == nullptr || cchText < -1) return 0;
  GdiState& st = GdiState::instance();
  Lock lock(st.mutex);
  const TextContext ctx = text_context(st, hdc);
  if (ctx.realized == nullptr) return 0;
  RealizedFont& font = *ctx.realized;
  const FontMetrics& m = font.metrics();
  const RECT rect = *lprc;
  if (!in_coordinate_space(rect.left, rect.top) || !in_coordinate_space(rect.right, rect.bottom)) return 0;

  // Lines, each with its mnemonic marks.
  const bool single = (format & DT_SINGLELINE) != 0;
  std::vector<plat::gdi::PrefixedLine> lines;
  // Empty text still yields one empty line, so the block is at least one font height; DT_WORDBREAK
  // is ignored with DT_SINGLELINE.
  for (const std::u16string& raw : plat::gdi::split_lines(text_view(lpchText, cchText), single)) {
    std::vector<std::u16string> pieces{raw};
    if ((format & DT_WORDBREAK) && !single) {
      // Wrap on the displayed text width; prefixes do not take room.
      const auto measure = [&](std::u16string_view piece) {
        return (format & DT_NOPREFIX) ? font.text_width(piece) : font.text_width(plat::gdi::strip_prefixes(piece).text);
      };
      // Wrapping works on the raw text, so prefixes are stripped per piece afterwards and each
      // mark indexes into its own piece.
      pieces = plat::gdi::wrap_line(raw, rect.right - rect.left, measure);
    }
    for (const std::u16string& piece : pieces) {
      if (format & DT_NOPREFIX) {
        lines.push_back(plat::gdi::PrefixedLine{piece, {}});
      } else {
        lines.push_back(plat::gdi::strip_prefixes(piece));
        if (format & DT_HIDEPREFIX) lines.back().marked.clear();
      }
    }
  }

  std::vector<int> widths;
  int block_w = 0;
  for (const auto& line : lines) {
    widths.push_back(font.text_width(line.text));
    block_w = std::max(block_w, widths.back());
  }
  const int block_h = static_cast<int>(lines.size()) * m.height;

  // Keeps left and top and draws nothing: three lines of height 16 set bottom to top + 48 and
  // return 48.
  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + block_w;
    lprc->bottom = lprc->top + block_h;
    return block_h;
  }

  DcObject& dc = *ctx.dc;
  RECT clip = plat::gdi::effective_clip(dc.target());
  // Unless DT_NOCLIP, drawing is also kept inside the formatting rectangle, shifted by the DC
  // origin into surface coordinates.
  if ((format & DT_NOCLIP) == 0) {
    clip = plat::gdi::intersect(clip, RECT{rect.left + dc.origin.x, rect.top + dc.origin.y, rect.right + dc.origin.x,
                                           rect.bottom + dc.origin.y});
  }
  const int top = plat::gdi::block_top(rect, block_h, format);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int x = plat::gdi::line_left(rect, widths[i], format);
    draw_line_of_text(ctx, x, top + static_cast<int>(i) * m.height, lines[i].text, lines[i].marked, clip);
  }
  // With vertical placement the result runs from the rectangle's top to the
  // text's bottom.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect.top + block_h;
  return block_h;
}
