// Framework tests on the headless display: a fresh backend per test, input
// injected as the display would deliver it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "afxwin.h"
#include "plat/display/headless.h"
#include "plat/user/display.h"

namespace mfc_test {

// Control ids in the dialog template kDialog, which the dialog tests look up.
constexpr int kDialog = 100, kCheck = 1001, kPress = 1002, kOther = 1003;

class HeadlessTest : public ::testing::Test {
 public:
  void SetUp() override {
    auto backend = std::make_unique<plat::display::HeadlessBackend>();
    backend_ = backend.get();
    // The backend is handed over to the display layer; backend_ keeps a raw pointer for injecting
    // events while it stays installed.
    ASSERT_TRUE(plat::user::use_display_backend(std::move(backend)));
  }
  void TearDown() override {
    // Destroys top-level windows until none remain, and stops if one refuses, so the loop cannot
    // spin on the same window.
    while (HWND h = GetTopWindow(nullptr)) {
      if (!::DestroyWindow(h)) break;
    }
    // Temporaries are freed last, so none is carried into the next test.
    AfxDeleteTempMaps();
  }

  plat::display::HeadlessBackend& backend() { return *backend_; }

  // Events target the backend window of a top-level, the way the display would deliver them.
  void key(HWND top, plat::display::EventKind kind, UINT vk, unsigned modifiers = 0) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(top);
    e.vk = vk;
    e.modifiers = modifiers;
    backend_->inject(e);
  }
  void press(HWND top, UINT vk, unsigned modifiers = 0) {
    key(top, plat::display::EventKind::KeyDown, vk, modifiers);
    key(top, plat::display::EventKind::KeyUp, vk, modifiers);
  }
  // client is in the top-level's client coordinates; button 1 is the default button.
  void mouse(HWND top, plat::display::EventKind kind, POINT client, int button = 1) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(top);
    e.x = client.x;
    e.y = client.y;
    e.button = button;
    backend_->inject(e);
  }
  // A left click in the middle of a child, in its top-level's client coordinates.
  void click(HWND child) {
    HWND top = GetAncestor(child, GA_ROOT);
    RECT r;
    ::GetWindowRect(child, &r);
    // The child's centre in screen coordinates, then converted to the root's client area as
    // mouse() expects.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ScreenToClient(top, &p);
    mouse(top, plat::display::EventKind::ButtonDown, p);
    mouse(top, plat::display::EventKind::ButtonUp, p);
  }
  void pump() {
    MSG m;
    // Dispatches everything already queued and returns without waiting for more.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

 private:
  plat::display::HeadlessBackend* backend_ = nullptr;
};

}  // namespace mfc_test
