// DrawTextW on arbitrary text, formats and rectangles, measuring (DT_CALCRECT)
// and drawing into a small surface with the default and a chosen font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <wingdi.h>

#include "plat/gdi/surface.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  template <typename T>
  T take() {
    T v{};
    const std::size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
  }
};

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kGuard = 0x00123456;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const UINT format = in.take<UINT>();
  const auto left = in.take<std::int8_t>();
  const auto top = in.take<std::int8_t>();
  const auto right = in.take<std::int16_t>();
  const auto bottom = in.take<std::int16_t>();
  const auto font_pick = in.take<std::uint8_t>();
  const auto length_pick = in.take<std::uint8_t>();

  std::vector<WCHAR> text(in.size / 2);
  if (!text.empty()) std::memcpy(text.data(), in.data, text.size() * 2);
  const std::size_t chars = text.size();
  // The count given is the real length, -1 (terminated) or a shorter one.
  int count = static_cast<int>(chars);
  if (length_pick % 3 == 1) {
    count = -1;
  } else if (length_pick % 3 == 2 && chars > 0) {
    count = static_cast<int>(length_pick % chars);
  }
  // A terminator for -1 and room for the four characters DT_MODIFYSTRING may add.
  text.resize(chars + 5, 0);

  // The surface is larger than the DC's clip, so a stray write shows in the margin.
  plat::gdi::Surface surface;
  surface.resize(kWidth + 16, kHeight + 16, kGuard);
  HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{8, 8}, RECT{8, 8, kWidth + 8, kHeight + 8});
  if (dc == nullptr) std::abort();
  HFONT font = nullptr;
  if (font_pick & 1) {
    font = CreateFontW(-(font_pick >> 1) % 40, 0, 0, 0, (font_pick & 2) ? FW_BOLD : FW_NORMAL, font_pick & 4, 0, 0,
                       DEFAULT_CHARSET, 0, 0, 0, 0, u"Sans");
    if (font != nullptr) SelectObject(dc, font);
  }
  for (UINT f : {format | DT_CALCRECT, format & ~DT_CALCRECT}) {
    RECT r{left, top, right, bottom};
    DrawTextW(dc, text.data(), count, &r, f);
    if (text[chars + 4] != 0) std::abort();  // never past the documented room
  }
  DeleteDC(dc);
  if (font != nullptr) DeleteObject(font);
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      const bool inside = x >= 8 && x < kWidth + 8 && y >= 8 && y < kHeight + 8;
      if (!inside && surface.at(x, y) != kGuard) std::abort();  // drawn outside the clip
    }
  }
  return 0;
}
