/*
 * Tests the headless display backend through its public calls. Each test gets a fresh backend
 * holding one 40x30 window. They check that present copies only the clipped area and that frames
 * survive a PNG round trip. They also check that events queue in order and wake a waiting thread,
 * how showing and activation move focus, and that destroying a window drops it and its queued
 * events.
 */
#include "plat/display/headless.h"

#include <gtest/gtest.h>

#include <thread>

#include "plat/display/png.h"
#include "plat/testing/temp_machine_root.h"

namespace plat::display {
namespace {

// Empties the queue but keeps only the kinds, so a whole sequence can be compared at once.
std::vector<EventKind> drain(HeadlessBackend& backend) {
  std::vector<EventKind> kinds;
  while (std::optional<Event> e = backend.next()) kinds.push_back(e->kind);
  return kinds;
}

class HeadlessBackendTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  // Creating it queues nothing, as the first wait(0) in InjectedEventsComeOutInOrder shows.
  WindowId window = backend.create({u"Title", u"#32770", 40, 30, true});
};

TEST_F(HeadlessBackendTest, PresentCopiesOnlyTheAreaAndRoundTripsThroughPng) {
  gdi::Surface surface;
  surface.resize(40, 30, 0x00FF0000);
  // Paints red into columns 5 to 14 and rows 5 to 9; the rest of the frame keeps the initial
  // 0xFFFFFF the checks below expect.
  backend.present(window, surface, RECT{5, 5, 15, 10});
  surface.resize(40, 30, 0x000000FF);
  backend.present(window, surface, RECT{-10, 25, 100, 100});  // cut to the surface

  const std::optional<gdi::Surface> frame = backend.frame(window);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->at(5, 5), 0xFF0000u);
  EXPECT_EQ(frame->at(14, 9), 0xFF0000u);
  EXPECT_EQ(frame->at(15, 9), 0xFFFFFFu);  // right edge is exclusive
  EXPECT_EQ(frame->at(4, 5), 0xFFFFFFu);
  // The clipped second present covers x 0 to 39 and y 25 to 29, so only the bottom five rows turn
  // blue and row 24 stays white.
  EXPECT_EQ(frame->at(0, 25), 0x0000FFu);
  EXPECT_EQ(frame->at(39, 29), 0x0000FFu);
  EXPECT_EQ(frame->at(39, 24), 0xFFFFFFu);

  testing::TempMachineRoot dir;
  const auto path = dir.path() / "window.png";
  ASSERT_TRUE(backend.write_png(window, path));
  const std::optional<gdi::Surface> back = read_png(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 40);
  EXPECT_EQ(back->pixels, frame->pixels);
  // An id that names no window gives false rather than writing a file.
  EXPECT_FALSE(backend.write_png(window + 100, dir.path() / "none.png"));
}

TEST_F(HeadlessBackendTest, InjectedEventsComeOutInOrder) {
  const std::vector<Event> sent{
      {.kind = EventKind::MouseMove, .window = window, .x = 3, .y = 4},
      {.kind = EventKind::ButtonDown, .window = window, .x = 3, .y = 4, .button = 1},
      {.kind = EventKind::ButtonUp, .window = window, .x = 3, .y = 4, .button = 1},
      {.kind = EventKind::KeyDown, .window = window, .vk = 13, .ch = U'\r'},
      {.kind = EventKind::Close, .window = window},
  };
  // wait(0) only polls: false on an empty queue, true while an event is queued, and each next
  // takes the oldest.
  EXPECT_FALSE(backend.wait(0));
  for (const Event& e : sent) backend.inject(e);
  for (const Event& e : sent) {
    ASSERT_TRUE(backend.wait(0));
    const std::optional<Event> got = backend.next();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->kind, e.kind);
    EXPECT_EQ(got->x, e.x);
    EXPECT_EQ(got->button, e.button);
    EXPECT_EQ(got->vk, e.vk);
    EXPECT_EQ(got->ch, e.ch);
  }
  EXPECT_FALSE(backend.next());
}

TEST_F(HeadlessBackendTest, WaitWakesForAnEventFromAnotherThread) {
  std::thread injector([this] { backend.inject({.kind = EventKind::Close, .window = window}); });
  // With -1 the call returns only once the other thread's inject arrives.
  EXPECT_TRUE(backend.wait(-1));
  injector.join();
  EXPECT_EQ(backend.next()->kind, EventKind::Close);
}

TEST_F(HeadlessBackendTest, ShowingExposesAndFocusesActivateQueuesActivate) {
  const WindowId other = backend.create({u"Other", u"Frame", 10, 10, false});
  backend.show(window, true);
  EXPECT_EQ(drain(backend), (std::vector{EventKind::Expose, EventKind::FocusIn}));
  backend.show(other, true);
  // Focus moves from the first window: Expose for the new one, FocusOut for the old, then FocusIn
  // for the new.
  EXPECT_EQ(drain(backend), (std::vector{EventKind::Expose, EventKind::FocusOut, EventKind::FocusIn}));

  // activate takes the native id, not the WindowId, and queues the focus change before Activate.
  EXPECT_TRUE(backend.activate(backend.native_id(window)));
  std::vector<Event> events;
  while (std::optional<Event> e = backend.next()) events.push_back(*e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, EventKind::FocusOut);
  EXPECT_EQ(events[0].window, other);
  EXPECT_EQ(events[1].kind, EventKind::FocusIn);
  EXPECT_EQ(events[1].window, window);
  EXPECT_EQ(events[2].kind, EventKind::Activate);
  EXPECT_EQ(events[2].window, window);
  EXPECT_TRUE(backend.state(window)->focused);
  EXPECT_FALSE(backend.state(other)->focused);

  // An unknown native id returns false and queues nothing.
  EXPECT_FALSE(backend.activate(9999));
  EXPECT_TRUE(drain(backend).empty());
}

TEST_F(HeadlessBackendTest, ToplevelsListOurWindowsAndForgetDestroyedOnes) {
  const WindowId other = backend.create({u"Zweites Fenster \u00FC", u"Other", 10, 10, false});
  backend.set_title(window, u"Renamed");
  // Listed in creation order with the current title and the class given to create.
  std::vector<ForeignWindow> list = backend.toplevels();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].native, backend.native_id(window));
  EXPECT_EQ(list[0].class_name, u"#32770");
  EXPECT_EQ(list[0].title, u"Renamed");
  EXPECT_EQ(list[1].title, u"Zweites Fenster \u00FC");

  backend.show(other, true);
  // Destroying after show also drops the Expose and FocusIn that show queued, and native_id then
  // gives 0.
  backend.destroy(other);
  EXPECT_EQ(backend.toplevels().size(), 1u);
  EXPECT_EQ(backend.native_id(other), 0u);
  EXPECT_TRUE(drain(backend).empty()) << "events of a destroyed window were left queued";
  backend.present(other, gdi::Surface{}, RECT{0, 0, 1, 1});  // harmless
}

TEST_F(HeadlessBackendTest, ResizeAndIconsAreKept) {
  backend.set_icons(window, std::vector<IconImage>{{1, 1, {0xFF00FF00}}});
  backend.resize(window, 50, 60);
  const std::optional<HeadlessBackend::WindowState> s = backend.state(window);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 50);
  // resize updates both width and the frame's height.
  EXPECT_EQ(s->frame.height, 60);
  ASSERT_EQ(s->icons.size(), 1u);
  EXPECT_EQ(s->icons[0].pixels[0], 0xFF00FF00u);
}

}  // namespace
}  // namespace plat::display
