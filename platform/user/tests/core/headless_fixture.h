// Tests of windows on the headless display: a fresh backend per test, input
// injected as the display would deliver it, messages pumped until idle.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "plat/display/headless.h"
#include "plat/user/display.h"
#include "winuser.h"

namespace plat::user::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<plat::display::HeadlessBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(plat::user::use_display_backend(std::move(backend)));
  }
  void TearDown() override {
    while (HWND h = GetTopWindow(nullptr)) {
      if (!DestroyWindow(h)) break;
    }
  }

  plat::display::HeadlessBackend& backend() { return *backend_; }

  static plat::display::Event key(HWND top, plat::display::EventKind kind, UINT vk, unsigned modifiers = 0,
                                  char32_t ch = 0) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(top);
    e.vk = vk;
    e.ch = ch;
    e.modifiers = modifiers;
    return e;
  }
  // Down and up of one key.
  void press(HWND top, UINT vk, unsigned modifiers = 0, char32_t ch = 0) {
    backend_->inject(key(top, plat::display::EventKind::KeyDown, vk, modifiers, ch));
    backend_->inject(key(top, plat::display::EventKind::KeyUp, vk, modifiers, ch));
  }
  void mouse(HWND top, plat::display::EventKind kind, POINT client, int button = 1) {
    plat::display::Event e;
    e.kind = kind;
    e.window = plat::user::backend_window(top);
    e.x = client.x;
    e.y = client.y;
    e.button = button;
    backend_->inject(e);
  }
  // Runs everything that is waiting, dialog keyboard handling included.
  void pump(HWND dialog = nullptr) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (dialog && IsDialogMessageW(dialog, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

 private:
  plat::display::HeadlessBackend* backend_ = nullptr;
};

}  // namespace plat::user::testing
