// One full paint of the settings dialog's client area (bands, separator lines,
// frame, six strings of which one bold) against the floor: filling the same
// framebuffer once. Fonts, pens and brushes are made once, as the dialog does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "plat/gdi/surface.h"
#include "wingdi.h"

namespace {

constexpr int kWidth = 485;
constexpr int kHeight = 344;

// Each object is created once in a member initialiser and deleted in the destructor, so all seven
// live for the whole benchmark.
struct DialogResources {
  HFONT normal = CreateFontW(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_LH_ANGLES, CLEARTYPE_QUALITY, 0, u"Tahoma");
  HFONT bold = CreateFontW(16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_LH_ANGLES, CLEARTYPE_QUALITY, 0, u"Tahoma");
  HPEN header_pen = CreatePen(PS_SOLID, 0, 0x006E9C82);
  HPEN footer_pen = CreatePen(PS_SOLID, 0, 0x00807974);
  HBRUSH body = CreateSolidBrush(0x00E0DDD7);
  HBRUSH frame = CreateSolidBrush(0x00807974);
  HBRUSH white = CreateSolidBrush(0x00FFFFFF);

  ~DialogResources() {
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(normal), static_cast<HGDIOBJ>(bold), static_cast<HGDIOBJ>(header_pen),
                      static_cast<HGDIOBJ>(footer_pen), static_cast<HGDIOBJ>(body), static_cast<HGDIOBJ>(frame),
                      static_cast<HGDIOBJ>(white)})
      DeleteObject(h);
  }
};

void paint(HDC dc, const DialogResources& res) {
  const RECT header{0, 0, 485, 41}, footer{0, 292, 485, 344}, body{0, 42, 485, 291}, frame{29, 85, 457, 269};
  FillRect(dc, &header, res.white);
  FillRect(dc, &footer, res.white);
  FillRect(dc, &body, res.body);
  FrameRect(dc, &frame, res.frame);
  HGDIOBJ old_pen = SelectObject(dc, res.header_pen);
  // Starting at x = -1 lets the line cover column 0 up to 484, since LineTo leaves out its end
  // point.
  MoveToEx(dc, -1, 41, nullptr);
  LineTo(dc, 485, 41);
  SelectObject(dc, res.footer_pen);
  MoveToEx(dc, -1, 291, nullptr);
  LineTo(dc, 485, 291);

  SetBkColor(dc, 0x00FFFFFF);
  SetTextColor(dc, 0x00000000);
  HGDIOBJ old_font = SelectObject(dc, res.bold);
  const char16_t* title = u"Protect the hard disk drive from shocks.\nChoose how sensitive the protection is.";
  RECT r{0, 0, 1, 1};
  // DT_CALCRECT only measures and does not draw. r then holds the size of the two-line title.
  DrawTextW(dc, title, -1, &r, DT_CALCRECT);
  // Centres the title in the 41-pixel header. A measured height of 32 gives top = (0 - 32 + 41) /
  // 2 = 4.
  r.top = (r.top - r.bottom + 41) / 2;
  r.left = 12;
  DrawTextW(dc, title, -1, &r, DT_NOCLIP);

  SetBkColor(dc, 0x00E0DDD7);
  SelectObject(dc, res.normal);
  RECT label{49, 76, 48, 81};
  DrawTextW(dc, u"Sensitivity", -1, &label, DT_CALCRECT);
  // Widens the measured label by 4 pixels on each side and fills it with the body colour. This
  // breaks the frame's top edge at y 85 behind the group label.
  label.left -= 4;
  label.right += 4;
  FillRect(dc, &label, res.body);
  // 11 is the character count of the label text.
  TextOutW(dc, 49, 76, u"Sensitivity", 11);
  RECT prompt{46, 101, 49, 106};
  // The prompt rectangle is only a few pixels wide, so DT_NOCLIP lets the text run past it.
  DrawTextW(dc, u"Select the &sensitivity of the shock sensor:", -1, &prompt, DT_NOCLIP);
  const char16_t* choices[] = {u"High (Protection Mode)", u"Mid (Default Mode)", u"Low (Performance Mode)"};
  int y = 144;
  for (const char16_t* choice : choices) {
    // Three 16-pixel rows, 28 pixels apart, at y 144, 172 and 200.
    RECT rc{81, y, 400, y + 16};
    DrawTextW(dc, choice, -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    y += 28;
  }
  // Puts back the font and pen that were selected on entry, so the DC is in the same state for the
  // next iteration.
  SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
}

void BM_DialogPaint(benchmark::State& state) {
  plat::gdi::Surface surface;
  surface.resize(kWidth, kHeight);
  HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
  const DialogResources res;
  // Done once outside the timed loop, so glyph loading counts toward no iteration.
  paint(dc, res);  // the first paint loads faces and glyphs
  for (auto _ : state) {
    paint(dc, res);
    // These two calls keep the compiler from dropping writes to pixels that nothing reads.
    benchmark::DoNotOptimize(surface.pixels.data());
    benchmark::ClobberMemory();
  }
  DeleteDC(dc);
}
BENCHMARK(BM_DialogPaint);

void BM_FillFloor(benchmark::State& state) {
  plat::gdi::Surface surface;
  surface.resize(kWidth, kHeight);
  std::uint32_t colour = 0x00FFFFFF;
  for (auto _ : state) {
    std::fill(surface.pixels.begin(), surface.pixels.end(), colour);
    // Flips the low bit of each channel, so consecutive passes write different values.
    colour ^= 0x00010101;
    benchmark::DoNotOptimize(surface.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillFloor);

// Keeps the CPU time per iteration (steadier than wall time on a shared machine) of each benchmark for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Only RT_Iteration runs are kept, keyed by benchmark_name(). Both benchmarks use the default
    // time unit, so the unit cancels out in the ratio.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        per_iteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  std::map<std::string, double> per_iteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto paint_it = reporter.per_iteration.find("BM_DialogPaint");
  const auto floor_it = reporter.per_iteration.find("BM_FillFloor");
  if (paint_it != reporter.per_iteration.end() && floor_it != reporter.per_iteration.end() && floor_it->second > 0) {
    // For example, a 50 us paint against a 10 us fill prints 5.00.
    std::printf("dialog paint / framebuffer fill (CPU time): %.2f (goal < 10)\n", paint_it->second / floor_it->second);
  }
  benchmark::Shutdown();
  return 0;
}
