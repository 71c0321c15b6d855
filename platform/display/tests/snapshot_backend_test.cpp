/*
 * Tests SnapshotBackend wrapped around a HeadlessBackend. A shown window is presented, and then a
 * wait that may block (wait(-1)) runs with nothing else pending. That wait writes the presented
 * frame to the PNG path, makes taken() true and queues a Close for the window. Polling with
 * wait(0) does not trigger this, and later frames are not written.
 * snapshot_backend_from_environment builds one only when SNAPSHOT_PNG holds a non-empty path.
 */
#include "plat/display/snapshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "plat/display/png.h"
#include "plat/testing/temp_machine_root.h"

namespace plat::display {
namespace {

class SnapshotBackendTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: the path needs dir, the backend needs the path and
  // the window needs the backend.
  testing::TempMachineRoot dir;
  std::filesystem::path png = dir.path() / "shot.png";
  SnapshotBackend backend{std::make_unique<HeadlessBackend>(), png};
  WindowId window = backend.create({u"Dialog", u"#32770", 20, 10, true});

  // Consumes whatever show queued, so the first event read after the snapshot is its Close.
  void drain() {
    while (backend.next()) {
    }
  }
  gdi::Surface painted(std::uint32_t colour) {
    gdi::Surface s;
    s.resize(20, 10, colour);
    return s;
  }
};

TEST_F(SnapshotBackendTest, IdleAfterTheFirstPresentedFrameWritesItAndClosesTheWindow) {
  backend.show(window, true);
  drain();
  backend.present(window, painted(0x00123456), RECT{0, 0, 20, 10});
  EXPECT_FALSE(backend.wait(0));  // polling is not idleness
  EXPECT_FALSE(backend.taken());

  ASSERT_TRUE(backend.wait(-1));
  EXPECT_TRUE(backend.taken());
  const std::optional<Event> e = backend.next();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, EventKind::Close);
  EXPECT_EQ(e->window, window);
  const std::optional<gdi::Surface> shot = read_png(png);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 20);
  EXPECT_EQ(shot->height, 10);
  EXPECT_EQ(shot->at(0, 0), 0x123456u);
  EXPECT_EQ(shot->at(19, 9), 0x123456u);

  // Only the first frame: later idle moments leave file and queue alone.
  std::filesystem::remove(png);
  backend.present(window, painted(0x00FFFFFF), RECT{0, 0, 20, 10});
  EXPECT_FALSE(backend.wait(10));
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(SnapshotBackendTest, NothingIsTakenOfAHiddenOrUnpresentedWindow) {
  struct Case {
    bool shown;
    bool presented;
  };
  // Each case leaves out one condition: one window is presented but never shown, the other is
  // shown but never presented.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << "shown " << c.shown << " presented " << c.presented);
    SnapshotBackend fresh{std::make_unique<HeadlessBackend>(), png};
    const WindowId w = fresh.create({u"Dialog", u"#32770", 20, 10, true});
    if (c.shown) fresh.show(w, true);
    while (fresh.next()) {
    }
    if (c.presented) fresh.present(w, painted(0), RECT{0, 0, 20, 10});
    EXPECT_FALSE(fresh.wait(10));
    EXPECT_FALSE(fresh.taken());
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST(SnapshotFromEnvironmentTest, OnlyWhenTheVariableNamesAFile) {
  ::unsetenv("SNAPSHOT_PNG");
  EXPECT_EQ(snapshot_backend_from_environment(), nullptr);
  ::setenv("SNAPSHOT_PNG", "", 1);
  EXPECT_EQ(snapshot_backend_from_environment(), nullptr);
  ::setenv("SNAPSHOT_PNG", "/tmp/x.png", 1);
  EXPECT_NE(dynamic_cast<SnapshotBackend*>(snapshot_backend_from_environment().get()), nullptr);
  ::unsetenv("SNAPSHOT_PNG");
}

}  // namespace
}  // namespace plat::display
