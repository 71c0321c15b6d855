/*
 * Keeps every GDI object of the process in a deque of slots and hands out 64-bit handles that pack
 * the slot index plus one, the slot's generation and the object kind. add reuses freed slots
 * first, find decodes a handle and accepts it only if the slot is live, of the same kind, of the
 * same generation and the handle is the exact encoding. remove bumps the generation so every older
 * handle to that slot stops resolving. The stock objects are made once in the constructor and
 * flagged so deletion leaves them alone. Callers hold the public mutex around every call.
 */
#include "gdi_state.h"

#include <algorithm>

namespace plat::gdi {

namespace {

// A handle packs generation, slot and kind into one pointer-sized value.
static_assert(sizeof(std::uintptr_t) == 8, "handles need 64-bit pointers");
// Layout: bits 0-2 kind, bits 3-31 index plus one, bits 32-63 generation.
constexpr unsigned kKindBits = 3;
constexpr std::uintptr_t kKindMask = (1u << kKindBits) - 1;
constexpr std::uintptr_t kIndexMask = 0x1FFFFFFF;

// Example: index 0, generation 1, Kind::Pen (1) gives (1 << 32) | (1 << 3) | 1 = 0x100000009. The
// index is stored plus one so a null handle never names slot 0.
HGDIOBJ encode(std::size_t index, std::uint32_t generation, Kind kind) {
  const std::uintptr_t v = (static_cast<std::uintptr_t>(generation) << 32) |
                           ((static_cast<std::uintptr_t>(index + 1) & kIndexMask) << kKindBits) |
                           static_cast<std::uintptr_t>(kind);
  return reinterpret_cast<HGDIOBJ>(v);
}

FontObject stock_font(const char16_t* face, LONG height, LONG weight, BYTE pitch) {
  FontObject f;
  f.lf.lfHeight = height;
  f.lf.lfWeight = weight;
  f.lf.lfCharSet = DEFAULT_CHARSET;
  f.lf.lfPitchAndFamily = pitch;
  // Copies at most LF_FACESIZE - 1 characters; lf is value-initialised, so the name stays
  // NUL-terminated.
  for (int i = 0; face[i] != u'\0' && i < LF_FACESIZE - 1; ++i) f.lf.lfFaceName[i] = face[i];
  return f;
}

}  // namespace

GdiState& GdiState::instance() {
  // Lives for the whole process, so that handles stay checkable during exit.
  static GdiState* state = new GdiState();
  return *state;
}

GdiState::GdiState() {
  // Sized to the highest stock index used below; indices not filled stay null, so stock() returns
  // null for them.
  stock_.assign(DEFAULT_GUI_FONT + 1, nullptr);
  const auto brush = [&](int i, UINT style, COLORREF c) { stock_[i] = add(Kind::Brush, BrushObject{style, c}, true); };
  brush(WHITE_BRUSH, BS_SOLID, 0x00FFFFFF);
  brush(LTGRAY_BRUSH, BS_SOLID, 0x00C0C0C0);
  brush(GRAY_BRUSH, BS_SOLID, 0x00808080);
  brush(DKGRAY_BRUSH, BS_SOLID, 0x00404040);
  brush(BLACK_BRUSH, BS_SOLID, 0x00000000);
  brush(NULL_BRUSH, BS_NULL, 0x00000000);
  const auto pen = [&](int i, UINT style, COLORREF c) {
    stock_[i] = add(Kind::Pen, PenObject{false, style, 0, c, {}}, true);
  };
  pen(WHITE_PEN, PS_SOLID, 0x00FFFFFF);
  pen(BLACK_PEN, PS_SOLID, 0x00000000);
  pen(NULL_PEN, PS_NULL, 0x00000000);
  const auto font = [&](int i, const char16_t* face, LONG height, LONG weight, BYTE pitch) {
    stock_[i] = add(Kind::Font, stock_font(face, height, weight, pitch), true);
  };
  font(OEM_FIXED_FONT, u"Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  font(ANSI_FIXED_FONT, u"Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  font(ANSI_VAR_FONT, u"MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  font(SYSTEM_FONT, u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  font(DEVICE_DEFAULT_FONT, u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  font(SYSTEM_FIXED_FONT, u"Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  font(DEFAULT_GUI_FONT, u"MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
}

// The kind argument only tags the handle; find later compares it with the variant's index, so it
// must match the alternative held in object.
HGDIOBJ GdiState::add(Kind kind, decltype(Slot::object) object, bool stock) {
  std::size_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // Keeps index + 1 inside the 29-bit field; past that, creation fails with null instead of
    // producing a colliding handle.
    if (slots_.size() >= kIndexMask - 1) return nullptr;
    index = slots_.size();
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.object = std::move(object);
  s.stock = stock;
  s.selected = 0;
  return encode(index, s.generation, kind);
}

Slot* GdiState::find(const void* handle) {
  const auto v = reinterpret_cast<std::uintptr_t>(handle);
  const auto kind = static_cast<Kind>(v & kKindMask);
  const std::uintptr_t index1 = (v >> kKindBits) & kIndexMask;
  const auto generation = static_cast<std::uint32_t>(v >> 32);
  // Zero is the null handle or a handle with no index bits; anything past the slots is made up.
  if (index1 == 0 || index1 > slots_.size()) return nullptr;
  Slot& s = slots_[index1 - 1];
  // Kind values equal the variant indices (monostate 0 up to DcObject 4), which is what makes this
  // comparison valid.
  if (s.kind() == Kind::None || s.kind() != kind || s.generation != generation) return nullptr;
  // Only the exact encoding is a handle: no stray bits between the fields.
  if (encode(index1 - 1, generation, kind) != handle) return nullptr;
  return &s;
}

void GdiState::remove(const void* handle) {
  Slot* s = find(handle);
  if (s == nullptr) return;
  s->object = std::monostate{};
  s->selected = 0;
  // Generation 0 is skipped on wrap-around, so the new generation is always at least 1.
  if (++s->generation == 0) s->generation = 1;
  // Recovers the slot index from the handle bits, the same way find does; the handle has just been
  // validated.
  free_.push_back(static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(handle) >> kKindBits) & kIndexMask) - 1));
}

// Null or stale handles in the state are skipped, since find returns null for them.
void GdiState::adjust_selection(const DcAttributes& a, int delta) {
  for (HGDIOBJ h : {a.pen, a.brush, a.font})
    if (Slot* s = find(h)) s->selected += delta;
}

HGDIOBJ GdiState::stock(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= stock_.size()) return nullptr;
  return stock_[static_cast<std::size_t>(index)];
}

// Realisation is cached in the font object's shared_ptr; if realize_font returns null, it is
// retried on the next call.
RealizedFont* GdiState::realized(FontObject& font) {
  if (!font.realized) font.realized = realize_font(font.lf);
  return font.realized.get();
}

}  // namespace plat::gdi
