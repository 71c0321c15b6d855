/*
 * Checks that open_backend picks its backend from DISPLAY. When DISPLAY is unset or names a server
 * that does not answer, it returns a HeadlessBackend; when it names a live private Xvfb, it
 * returns an X11Backend. DISPLAY is unset again at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "plat/display/backend.h"
#include "plat/display/headless.h"
#include "plat/display/x11.h"
#include "plat/testing/xvfb.h"

namespace plat::display {
namespace {

TEST(OpenBackendTest, FollowsTheDisplayVariable) {
  ::unsetenv("DISPLAY");
  EXPECT_NE(dynamic_cast<HeadlessBackend*>(open_backend().get()), nullptr);
  ::setenv("DISPLAY", ":987654", 1);  // a display nobody serves
  EXPECT_NE(dynamic_cast<HeadlessBackend*>(open_backend().get()), nullptr);

  testing::Xvfb server;
  ::setenv("DISPLAY", server.display_name().c_str(), 1);
  EXPECT_NE(dynamic_cast<X11Backend*>(open_backend().get()), nullptr);
  ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace plat::display
