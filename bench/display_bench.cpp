// How fast a top-level of the X11 backend is on the screen, next to a bare
// Xlib window doing the least that shows the same pixels. Runs against a
// private Xvfb.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "plat/display/x11.h"
#include "plat/testing/xvfb.h"

namespace {
constexpr plat::display::EventKind kExposeEvent = plat::display::EventKind::Expose;
}  // namespace

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 330;

// One Xvfb per process, started on the first call and shared by every benchmark here. Each
// benchmark opens the display by this name.
const std::string& display_name() {
  static plat::testing::Xvfb server;
  return server.display_name();
}

plat::gdi::Surface frame() {
  plat::gdi::Surface s;
  s.resize(kWidth, kHeight, 0x00F0F0F0);
  // The background fill plus a top row of another value, so the frame is not one flat colour.
  for (int x = 0; x < kWidth; ++x) s.pixels[static_cast<std::size_t>(x)] = 0x000000FF;
  return s;
}

void BM_BareXlibWindowShown(benchmark::State& state) {
  Display* dpy = XOpenDisplay(display_name().c_str());
  if (dpy == nullptr) throw std::runtime_error("no display");
  const int screen = DefaultScreen(dpy);
  plat::gdi::Surface pixels = frame();
  // The image wraps the Surface's pixel buffer rather than copying it. With bytes_per_line 0, Xlib
  // works out the row length from the width and the 32-bit pad.
  XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                               ZPixmap, 0, reinterpret_cast<char*>(pixels.pixels.data()), kWidth, kHeight, 32, 0);
  for (auto _ : state) {
    const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, kWidth, kHeight, 0, 0,
                                         WhitePixel(dpy, screen));
    XSelectInput(dpy, w, ExposureMask);
    XMapWindow(dpy, w);
    XEvent ev;
    // Events are discarded until this new window's own Expose arrives, so XPutImage runs only once
    // the server shows the window.
    do {
      XNextEvent(dpy, &ev);
    } while (ev.type != Expose || ev.xexpose.window != w);
    XPutImage(dpy, w, DefaultGC(dpy, screen), image, 0, 0, 0, 0, kWidth, kHeight);
    XSync(dpy, False);
    XDestroyWindow(dpy, w);
  }
  // Detaches the buffer first, because XDestroyImage would otherwise free memory that the Surface
  // owns.
  image->data = nullptr;
  XDestroyImage(image);
  XCloseDisplay(dpy);
}
BENCHMARK(BM_BareXlibWindowShown)->Unit(benchmark::kMicrosecond);

void BM_BackendDialogShown(benchmark::State& state) {
  std::unique_ptr<plat::display::X11Backend> backend =
      plat::display::open_x11(display_name(), {.use_shm = state.range(0) != 0});
  if (!backend) throw std::runtime_error("no display");
  const plat::gdi::Surface pixels = frame();
  for (auto _ : state) {
    const plat::display::WindowId w = backend->create({u"Benchmark", u"#32770", kWidth, kHeight, true});
    backend->show(w, true);
    for (;;) {
      // An empty next() or any other event simply loops back to wait, as in the Xlib version
      // above.
      backend->wait(-1);
      const std::optional<plat::display::Event> e = backend->next();
      if (e && e->kind == kExposeEvent && e->window == w) break;
    }
    backend->present(w, pixels, RECT{0, 0, kWidth, kHeight});
    backend->sync();
    backend->destroy(w);
  }
}
BENCHMARK(BM_BackendDialogShown)->Arg(0)->Arg(1)->ArgName("shm")->Unit(benchmark::kMicrosecond);

void BM_PresentFullFrame(benchmark::State& state) {
  std::unique_ptr<plat::display::X11Backend> backend =
      plat::display::open_x11(display_name(), {.use_shm = state.range(0) != 0});
  if (!backend) throw std::runtime_error("no display");
  // The window is created and shown once, outside the timed loop, so only present plus sync is
  // measured.
  const plat::display::WindowId w = backend->create({u"Benchmark", u"#32770", kWidth, kHeight, true});
  backend->show(w, true);
  const plat::gdi::Surface pixels = frame();
  for (auto _ : state) {
    backend->present(w, pixels, RECT{0, 0, kWidth, kHeight});
    backend->sync();
  }
}
BENCHMARK(BM_PresentFullFrame)->Arg(0)->Arg(1)->ArgName("shm")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
