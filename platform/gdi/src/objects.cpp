// Pens, brushes and fonts: creation, selection into a DC, description and deletion.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "gdi_state.h"
#include "wingdi.h"

using plat::gdi::BrushObject;
using plat::gdi::DcAttributes;
using plat::gdi::DcObject;
using plat::gdi::FontObject;
using plat::gdi::GdiState;
using plat::gdi::Kind;
using plat::gdi::PenObject;
using plat::gdi::Slot;

namespace {

using Lock = std::lock_guard<std::mutex>;

GdiState& state() { return GdiState::instance(); }

// Only pens, brushes and fonts have a place in a DC's state; a DC or an empty kind gives null, so
// SelectObject refuses it.
HGDIOBJ* slot_for(DcAttributes& a, Kind kind) {
  switch (kind) {
    case Kind::Pen: return &a.pen;
    case Kind::Brush: return &a.brush;
    case Kind::Font: return &a.font;
    default: return nullptr;
  }
}

// Follows the GetObject convention: with no buffer it returns the full size, otherwise it copies
// and returns min(c, size) bytes. For example, size 60 with c 16 copies 16 bytes and returns 16.
template <typename T>
int copy_out(const T& value, int size, int c, LPVOID pv) {
  if (pv == nullptr) return size;
  if (c <= 0) return 0;
  const int n = std::min(c, size);
  std::memcpy(pv, &value, static_cast<std::size_t>(n));
  return n;
}

}  // namespace

HGDIOBJ GetStockObject(int i) {
  GdiState& st = state();
  Lock lock(st.mutex);
  return st.stock(i);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  Slot* obj = st.find(h);
  if (dc == nullptr || obj == nullptr) return nullptr;
  HGDIOBJ* field = slot_for(dc->attr, obj->kind());
  if (field == nullptr) return nullptr;
  HGDIOBJ previous = *field;
  // Reselecting the current object changes nothing, so its selection count is not counted twice.
  if (previous == h) return previous;
  // The previous object may be null or already gone; only a live one has its count lowered.
  if (Slot* old = st.find(previous)) --old->selected;
  ++obj->selected;
  *field = h;
  // A new pen starts its dash pattern from the beginning.
  if (obj->kind() == Kind::Pen) dc->style_phase = 0;
  return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  GdiState& st = state();
  Lock lock(st.mutex);
  DcObject* dc = st.get<DcObject>(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->attr.pen;
    // OBJ_EXTPEN answers only when the selected pen came from ExtCreatePen.
    case OBJ_EXTPEN: {
      const PenObject* pen = st.get<PenObject>(dc->attr.pen);
      return pen != nullptr && pen->extended ? dc->attr.pen : nullptr;
    }
    case OBJ_BRUSH: return dc->attr.brush;
    case OBJ_FONT: return dc->attr.font;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ ho) {
  GdiState& st = state();
  Lock lock(st.mutex);
  Slot* s = st.find(ho);
  // DCs are not deleted here, and unknown or stale handles fail.
  if (s == nullptr || s->kind() == Kind::Dc) return FALSE;
  if (s->stock) return TRUE;  // stock objects are never destroyed
  // selected counts the current and saved DC states, so an object kept only by SaveDC also blocks
  // deletion.
  if (s->selected > 0) return FALSE;  // still selected into a device context
  st.remove(ho);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  GdiState& st = state();
  Lock lock(st.mutex);
  Slot* s = st.find(h);
  if (s == nullptr) return 0;
  switch (s->kind()) {
    case Kind::Pen: return std::get<PenObject>(s->object).extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Dc: return OBJ_DC;
    default: return 0;
  }
}

int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  GdiState& st = state();
  Lock lock(st.mutex);
  Slot* s = st.find(h);
  if (s == nullptr) return 0;
  if (const auto* font = std::get_if<FontObject>(&s->object)) {
    return copy_out(font->lf, static_cast<int>(sizeof(LOGFONTW)), c, pv);
  }
  if (const auto* brush = std::get_if<BrushObject>(&s->object)) {
    const LOGBRUSH lb{brush->style, brush->color, 0};
    return copy_out(lb, static_cast<int>(sizeof(LOGBRUSH)), c, pv);
  }
  if (const auto* pen = std::get_if<PenObject>(&s->object)) {
    if (!pen->extended) {
      const LOGPEN lp{pen->style, POINT{pen->width, 0}, pen->color};
      return copy_out(lp, static_cast<int>(sizeof(LOGPEN)), c, pv);
    }
    // EXTLOGPEN with its style entries in place of the one-element array.
    const std::size_t head = offsetof(EXTLOGPEN, elpStyleEntry);
    const std::size_t size = std::max(sizeof(EXTLOGPEN), head + pen->user_style.size() * sizeof(DWORD));
    std::vector<std::byte> bytes(size);
    EXTLOGPEN elp{};
    elp.elpPenStyle = pen->style;
    elp.elpWidth = static_cast<DWORD>(pen->width);
    elp.elpBrushStyle = pen->brush_style;
    elp.elpColor = pen->color;
    elp.elpNumEntries = static_cast<DWORD>(pen->user_style.size());
    std::memcpy(bytes.data(), &elp, head);
    if (!pen->user_style.empty())
      std::memcpy(bytes.data() + head, pen->user_style.data(), pen->user_style.size() * sizeof(DWORD));
    // The reported size is the head plus the real entries. For example, two user-style entries
    // give head + 8 bytes, whatever sizeof(EXTLOGPEN) is.
    const int total = static_cast<int>(head + pen->user_style.size() * sizeof(DWORD));
    if (pv == nullptr) return total;
    if (c <= 0) return 0;
    const int n = std::min(c, total);
    std::memcpy(pv, bytes.data(), static_cast<std::size_t>(n));
    return n;
  }
  return 0;
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  const auto style = static_cast<UINT>(iStyle);
  // Accepts only the basic dash styles up to PS_INSIDEFRAME; a negative width becomes 0, and the
  // top byte of the colour is cleared.
  if (style > PS_INSIDEFRAME) return nullptr;
  GdiState& st = state();
  Lock lock(st.mutex);
  return static_cast<HPEN>(st.add(Kind::Pen, PenObject{false, style, std::max(cWidth, 0), color & 0x00FFFFFF, {}}));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (plpen == nullptr) return nullptr;
  // Only the x part of lopnWidth carries the width.
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  if (plbrush == nullptr) return nullptr;
  const DWORD kind = iPenStyle & PS_TYPE_MASK;
  const DWORD dash = iPenStyle & PS_STYLE_MASK;
  if (kind != PS_COSMETIC && kind != PS_GEOMETRIC) return nullptr;
  // Cosmetic pens must be exactly one pixel wide, and PS_ALTERNATE is allowed only for them.
  if (kind == PS_COSMETIC && cWidth != 1) return nullptr;
  if (dash == PS_ALTERNATE && kind != PS_COSMETIC) return nullptr;
  if (dash > PS_ALTERNATE) return nullptr;
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) return nullptr;
  if (dash == PS_USERSTYLE) {
    // User styles need 1 to 16 entries and an array; every other dash style must pass neither.
    if (cStyle == 0 || cStyle > 16 || pstyle == nullptr) return nullptr;
  } else if (cStyle != 0 || pstyle != nullptr) {
    return nullptr;
  }
  // The full style word is kept, including type and end/join bits, and the width is capped at
  // 65536.
  PenObject pen{true, iPenStyle, static_cast<int>(std::min<DWORD>(cWidth, 1u << 16)), plbrush->lbColor & 0x00FFFFFF, {}};
  pen.brush_style = plbrush->lbStyle;
  if (dash == PS_USERSTYLE) pen.user_style.assign(pstyle, pstyle + cStyle);
  GdiState& st = state();
  Lock lock(st.mutex);
  return static_cast<HPEN>(st.add(Kind::Pen, std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiState& st = state();
  Lock lock(st.mutex);
  return static_cast<HBRUSH>(st.add(Kind::Brush, BrushObject{BS_SOLID, color & 0x00FFFFFF}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (plbrush == nullptr) return nullptr;
  // Only solid and null brushes can be made; BS_NULL brushes draw nothing.
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) return nullptr;  // no patterns here
  GdiState& st = state();
  Lock lock(st.mutex);
  return static_cast<HBRUSH>(st.add(Kind::Brush, BrushObject{plbrush->lbStyle, plbrush->lbColor & 0x00FFFFFF}));
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) return nullptr;
  FontObject font;
  font.lf = *lplf;
  // Forces termination, since the caller's face name may fill the whole array.
  font.lf.lfFaceName[LF_FACESIZE - 1] = u'\0';
  GdiState& st = state();
  Lock lock(st.mutex);
  return static_cast<HFONT>(st.add(Kind::Font, std::move(font)));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  // Any nonzero flag becomes 1, matching the BYTE fields of LOGFONTW.
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // A null face name leaves lfFaceName empty; longer names are cut to LF_FACESIZE - 1 characters.
  for (int i = 0; pszFaceName != nullptr && pszFaceName[i] != u'\0' && i < LF_FACESIZE - 1; ++i)
    lf.lfFaceName[i] = pszFaceName[i];
  return CreateFontIndirectW(&lf);
}
