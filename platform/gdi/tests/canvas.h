// A white surface with a device context on it, for pixel tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "plat/gdi/surface.h"
#include "wingdi.h"

namespace plat::gdi::testing {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

struct Canvas {
  Surface surface;
  HDC dc = nullptr;

  Canvas(int w, int h, POINT origin = {0, 0}, RECT clip = {0, 0, 1 << 20, 1 << 20}) {
    surface.resize(w, h, kWhite);
    dc = CreateSurfaceDC(surface, origin, clip);
  }
  ~Canvas() { DeleteDC(dc); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  std::uint32_t at(int x, int y) const { return surface.at(x, y); }
  // Pixels in [l, r) x [t, b) (surface coordinates) that differ from `ground`.
  int ink(RECT r, std::uint32_t ground = kWhite) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (surface.at(x, y) != ground) ++n;
    return n;
  }
  int ink(std::uint32_t ground = kWhite) const { return ink(RECT{0, 0, surface.width, surface.height}, ground); }
  // Bounding box of the pixels that differ from `ground`; empty if none.
  RECT ink_box(std::uint32_t ground = kWhite) const {
    RECT b{surface.width, surface.height, 0, 0};
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (surface.at(x, y) != ground) {
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    if (b.right <= b.left) b = RECT{0, 0, 0, 0};
    return b;
  }
};

// A font handle released at scope end.
struct Font {
  HFONT h;
  explicit Font(HFONT f) : h(f) {}
  ~Font() { DeleteObject(h); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
};

inline HFONT make_font(int height, int weight = FW_NORMAL, std::u16string_view face = u"Tahoma", BYTE underline = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfUnderline = underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfClipPrecision = CLIP_LH_ANGLES;
  lf.lfQuality = CLEARTYPE_QUALITY;
  for (std::size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

}  // namespace plat::gdi::testing
