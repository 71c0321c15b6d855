// Windows of the toolkit on the headless display: a fresh backend per test, a
// plain top-level that records the commands its children send, input injected
// as the display would deliver it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/display/headless.h"
#include "plat/gdi/surface.h"
#include "plat/user/display.h"
#include "winuser.h"

namespace toolkit_testing {

// One WM_COMMAND a host received: the control id from the low word of wparam, the notification
// code from the high word, the sending control from lparam.
struct Command {
  int id;
  int code;
  HWND from;
};

// Where host_proc records commands; SetUp points it at the fixture's commands_ and TearDown clears
// it, and while it is null host_proc passes WM_COMMAND to DefWindowProcW.
inline std::vector<Command>* g_commands = nullptr;

// Text is drawn smoothed: its ink is any pixel close to black.
inline bool dark(std::uint32_t pixel) {
  // Each of the three low bytes must be below 96: 0x505050 counts as ink, 0x605050 does not (0x60
  // is 96); the top byte is ignored.
  return ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
}
inline int dark_count(const std::vector<std::uint32_t>& px) {
  int n = 0;
  for (auto p : px) n += dark(p);
  return n;
}

inline LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND && g_commands) {
    g_commands->push_back(Command{LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)});
    return 0;
  }
  // Filling the client with grey 200 on erase gives the host a known ground that tests can tell
  // apart from what controls draw.
  if (msg == WM_ERASEBKGND) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH b = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(reinterpret_cast<HDC>(wparam), &rc, b);
    DeleteObject(b);
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<plat::display::HeadlessBackend>();
    backend_ = backend.get();
    // Installed before any window is made, because use_display_backend refuses while a top-level
    // is alive.
    ASSERT_TRUE(plat::user::use_display_backend(std::move(backend)));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = u"ToolkitHost";
    RegisterClassExW(&wc);
    g_commands = &commands_;
  }
  void TearDown() override {
    // Destroys top-levels until none are left; a failed destroy ends the loop, so it cannot spin
    // on the same window.
    while (HWND h = GetTopWindow(nullptr)) {
      if (!DestroyWindow(h)) break;
    }
    g_commands = nullptr;
  }

  HWND make_host(int w = 240, int h = 120) {
    host_ = CreateWindowExW(0, u"ToolkitHost", u"Host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                            nullptr, nullptr);
    return host_;
  }

  plat::display::HeadlessBackend& backend() { return *backend_; }

  // The point is in host_ client coordinates; pumping afterwards lets the event's effects reach
  // the frame before the test looks. key, by contrast, leaves pumping to its caller.
  void mouse(plat::display::EventKind kind, POINT client, int button = 1) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(host_);
    e.x = client.x;
    e.y = client.y;
    e.button = button;
    backend_->inject(e);
    pump();
  }
  void key(HWND top, plat::display::EventKind kind, UINT vk) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(top);
    e.vk = vk;
    backend_->inject(e);
  }
  void pump(HWND dialog = nullptr) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      // With a dialog given, IsDialogMessageW takes its keyboard navigation first.
      if (dialog && IsDialogMessageW(dialog, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  // The presented pixels of `r` (host client coordinates).
  std::vector<std::uint32_t> pixels(const RECT& r) {
    // Pumping first lets pending paints reach the presented frame; the pixels come row by row,
    // left to right, and the vector is empty when the host has no frame.
    pump();
    std::vector<std::uint32_t> out;
    auto frame = backend_->frame(plat::user::backend_window(host_));
    if (!frame) return out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(frame->at(x, y));
    return out;
  }
  COLORREF pixel(int x, int y) {
    pump();
    auto frame = backend_->frame(plat::user::backend_window(host_));
    return frame ? plat::gdi::to_colorref(frame->at(x, y)) : CLR_INVALID;
  }

  std::vector<Command> commands_;
  HWND host_ = nullptr;

 private:
  // Not owning: the backend itself was moved to the display in SetUp.
  plat::display::HeadlessBackend* backend_ = nullptr;
};

}  // namespace toolkit_testing
