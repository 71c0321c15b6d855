// The process's GDI objects behind their handles. A handle is an encoded slot
// index, a generation and a kind, checked on every use: a handle of a deleted
// object, of another kind or made up fails cleanly.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "font_engine.h"
#include "raster.h"
#include "windef.h"
#include "wingdi.h"

namespace plat::gdi {

struct PenObject {
  bool extended = false;  // made by ExtCreatePen: reported as OBJ_EXTPEN / EXTLOGPEN
  UINT style = PS_SOLID;  // the full style word
  int width = 0;
  COLORREF color = 0;
  std::vector<DWORD> user_style;  // PS_USERSTYLE on/off runs
  UINT brush_style = BS_SOLID;    // BS_NULL: the pen draws nothing
};

struct BrushObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct FontObject {
  LOGFONTW lf{};
  std::shared_ptr<RealizedFont> realized;  // made on first use
};

// What SaveDC keeps.
struct DcAttributes {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF bk_color = 0x00FFFFFF;
  COLORREF text_color = 0x00000000;
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  RECT clip{0, 0, 0, 0};  // surface coordinates
};

struct DcObject {
  Surface* surface = nullptr;
  POINT origin{0, 0};
  DcAttributes attr;
  unsigned style_phase = 0;  // pixels into the current pen style since MoveToEx
  std::vector<DcAttributes> saved;

  Target target() const { return Target{surface, origin, attr.clip}; }
};

enum class Kind : std::uint8_t { None = 0, Pen = 1, Brush = 2, Font = 3, Dc = 4 };

struct Slot {
  std::uint32_t generation = 1;
  bool stock = false;
  int selected = 0;  // selections in DCs (current and saved states)
  std::variant<std::monostate, PenObject, BrushObject, FontObject, DcObject> object;

  Kind kind() const { return static_cast<Kind>(object.index()); }
};

class GdiState {
 public:
  static GdiState& instance();

  std::mutex mutex;

  HGDIOBJ add(Kind kind, decltype(Slot::object) object, bool stock = false);
  // The live slot behind a handle, or null.
  Slot* find(const void* handle);
  template <typename T>
  T* get(const void* handle) {
    Slot* s = find(handle);
    return s != nullptr ? std::get_if<T>(&s->object) : nullptr;
  }
  void remove(const void* handle);
  HGDIOBJ stock(int index) const;
  // Counts the selections of a DC state's pen, brush and font up or down.
  void adjust_selection(const DcAttributes& a, int delta);
  template <typename Fn>
  void for_each_dc(Fn fn) {
    for (Slot& s : slots_)
      if (auto* dc = std::get_if<DcObject>(&s.object)) fn(*dc);
  }

  // Realised font of a font object (made on first use; may be null when no
  // face is installed at all).
  RealizedFont* realized(FontObject& font);

 private:
  GdiState();
  std::deque<Slot> slots_;
  std::vector<std::size_t> free_;
  std::vector<HGDIOBJ> stock_;
};

}  // namespace plat::gdi
