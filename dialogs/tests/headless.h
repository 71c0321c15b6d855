// Dialogs on the headless display: a fresh backend per test and a probe that
// runs inside the modal loop once the dialog is up.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/display/headless.h"
#include "plat/user/display.h"
#include "winuser.h"

namespace dialogs_testing {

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
  void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

 private:
  plat::display::HeadlessBackend* backend_ = nullptr;
};

// Sets an environment variable for the life of the object.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvScope() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace dialogs_testing
