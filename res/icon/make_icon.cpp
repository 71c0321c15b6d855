// Draws the applet's icon, a hard disk behind a protecting shield, and writes
// it as an .ico file with a 32 x 32 and a 16 x 16 image, 32 bits per pixel with
// alpha. Shapes are described in unit coordinates (0..1, y down) and sampled
// 4 x 4 times per pixel, so both sizes come from the same drawing.
//
//   make_icon <out.ico>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace {

struct Rgba {
  double r, g, b, a;
};

double rounded_box_distance(double x, double y, double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2;
  const double cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - radius;
  const double hy = (y1 - y0) / 2 - radius;
  const double dx = std::max(std::abs(x - cx) - hx, 0.0);
  const double dy = std::max(std::abs(y - cy) - hy, 0.0);
  return std::hypot(dx, dy) - radius;
}

double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax;
  const double vy = by - ay;
  const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(x - (ax + t * vx), y - (ay + t * vy));
}

// Shield in the lower right: flat top, straight sides, rounded point below.
// Returns how far inside the outline the point lies (negative outside).
double shield_depth(double x, double y) {
  const double left = 0.50, right = 0.97, top = 0.44, bottom = 0.98;
  const double u = (x - (left + right) / 2) / ((right - left) / 2);  // -1..1
  const double v = (y - top) / (bottom - top);                       // 0..1
  if (v < 0 || v > 1) return -1;
  const double knee = 0.42;
  const double half_width = v < knee ? 1.0 : std::sqrt(std::max(0.0, 1 - std::pow((v - knee) / (1 - knee), 2)));
  return std::min({half_width - std::abs(u), v, 1 - v}) * (right - left) / 2;
}

Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Colour of the drawing at one sample point; alpha 0 where nothing is drawn.
Rgba sample(double x, double y) {
  const Rgba none{0, 0, 0, 0};
  const Rgba white{255, 255, 255, 1};
  // Shield, on top of everything.
  const double depth = shield_depth(x, y);
  if (depth >= 0) {
    if (depth < 0.035) return white;  // rim
    const double check = std::min(segment_distance(x, y, 0.60, 0.66, 0.70, 0.78),
                                  segment_distance(x, y, 0.70, 0.78, 0.87, 0.56));
    if (check < 0.045) return white;
    return mix(Rgba{70, 150, 240, 1}, Rgba{20, 80, 190, 1}, std::clamp((y - 0.44) / 0.54, 0.0, 1.0));
  }
  // Head arm over the platter.
  if (segment_distance(x, y, 0.72, 0.17, 0.53, 0.36) < 0.035) return Rgba{60, 64, 70, 1};
  if (std::hypot(x - 0.72, y - 0.17) < 0.065) return Rgba{60, 64, 70, 1};
  // Platter with its spindle.
  const double r = std::hypot(x - 0.44, y - 0.44);
  if (r < 0.05) return Rgba{90, 95, 100, 1};
  if (r < 0.29) return mix(Rgba{235, 238, 242, 1}, Rgba{165, 172, 180, 1}, r / 0.29);
  if (r < 0.31) return Rgba{120, 126, 134, 1};
  // Drive case.
  const double body = rounded_box_distance(x, y, 0.04, 0.06, 0.84, 0.90, 0.09);
  if (body <= 0) {
    if (body > -0.035) return Rgba{70, 74, 80, 1};  // edge
    return mix(Rgba{200, 204, 210, 1}, Rgba{150, 156, 164, 1}, std::clamp(y, 0.0, 1.0));
  }
  return none;
}

// Straight-alpha BGRA, rows top to bottom.
std::vector<std::uint8_t> draw(int size) {
  constexpr int kSamples = 4;
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = sample((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      auto channel = [&](double premultiplied) {
        return static_cast<std::uint8_t>(a > 0 ? std::lround(std::clamp(premultiplied / a, 0.0, 255.0)) : 0);
      };
      out.push_back(channel(b));
      out.push_back(channel(g));
      out.push_back(channel(r));
      out.push_back(static_cast<std::uint8_t>(std::lround(a / (kSamples * kSamples) * 255)));
    }
  }
  return out;
}

void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// An icon image: BITMAPINFOHEADER (height doubled for the mask), the colour
// rows bottom-up, then the 1-bit AND mask bottom-up with rows padded to 32 bits.
std::vector<std::uint8_t> icon_image(int size) {
  const std::vector<std::uint8_t> pixels = draw(size);
  const int mask_stride = ((size + 31) / 32) * 4;
  std::vector<std::uint8_t> v;
  put32(v, 40);
  put32(v, static_cast<std::uint32_t>(size));
  put32(v, static_cast<std::uint32_t>(size * 2));
  put16(v, 1);   // planes
  put16(v, 32);  // bits per pixel
  put32(v, 0);   // BI_RGB
  put32(v, static_cast<std::uint32_t>(size * size * 4 + mask_stride * size));
  for (int i = 0; i < 4; ++i) put32(v, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * size * 4;
    v.insert(v.end(), row, row + size * 4);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(mask_stride), 0);
    for (int x = 0; x < size; ++x) {
      if (pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon <out.ico>\n";
    return 2;
  }
  const int sizes[] = {32, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (int s : sizes) images.push_back(icon_image(s));
  std::vector<std::uint8_t> file;
  put16(file, 0);
  put16(file, 1);
  put16(file, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);  // no palette
    file.push_back(0);
    put16(file, 1);
    put16(file, 32);
    put32(file, static_cast<std::uint32_t>(images[i].size()));
    put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& img : images) file.insert(file.end(), img.begin(), img.end());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out.good() ? 0 : 1;
}
