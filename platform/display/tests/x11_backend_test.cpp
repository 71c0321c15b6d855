// The X11 backend against a private Xvfb, checked from a second X connection
// (as another process would see it) and driven with real input through xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "plat/display/icon_property.h"
#include "plat/display/virtual_keys.h"
#include "plat/display/x11.h"
#include "plat/testing/child_process.h"
#include "plat/testing/openbox.h"
#include "plat/testing/xvfb.h"

// X defines Expose, FocusIn and FocusOut as macros.
namespace {
// Taken while these names still mean the enum values; once the X headers below are included, the
// preprocessor replaces them.
constexpr plat::display::EventKind kExposeEvent = plat::display::EventKind::Expose;
constexpr plat::display::EventKind kFocusInEvent = plat::display::EventKind::FocusIn;
constexpr plat::display::EventKind kFocusOutEvent = plat::display::EventKind::FocusOut;
}  // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace plat::display {
namespace {

using plat::testing::run_in_child;
using plat::testing::run_xdotool;
using plat::testing::Xvfb;

// Enough for any event of a local server; a missing event fails the test
// instead of hanging it.
constexpr int kPolls = 100;
// Each wait_for gives up after at most 100 polls of 100 ms, about ten seconds.
constexpr int kPollMs = 100;

// A second client of the display, reading what the backend published.
class Probe {
 public:
  // Opens a connection of its own, so it sees only what the backend has already sent to the
  // server. dpy_ is null when the server cannot be reached, which SetUp checks.
  explicit Probe(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~Probe() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
  }
  // Not copyable: the destructor closes the connection, and a copy would close it a second time.
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  Display* dpy() const { return dpy_; }
  // only_if_exists is False, so a name the server does not know yet is interned rather than
  // returned as None.
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }

  // Returns the property's bytes only when it is stored in 8-bit format; a missing property or any
  // other format gives an empty string.
  std::string text(Window w, const char* property) const {
    std::string out;
    for_property(w, property, [&](Atom, int format, unsigned long count, unsigned char* data) {
      if (format == 8) out.assign(reinterpret_cast<char*>(data), count);
    });
    return out;
  }

  // Collects only 32-bit-format items and masks each back to 32 bits. So 0xFF102030, handed out as
  // 0xFFFFFFFFFF102030 where long is 64 bits, compares equal to the value written.
  std::vector<unsigned long> longs(Window w, const char* property) const {
    std::vector<unsigned long> out;
    for_property(w, property, [&](Atom, int format, unsigned long count, unsigned char* data) {
      if (format == 32) {
        // Xlib hands 32-bit items out as C longs, sign-extended.
        const auto* values = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) out.push_back(values[i] & 0xFFFFFFFFul);
      }
    });
    return out;
  }

  // Asks the server which window holds the input focus; the revert-to value is discarded.
  Window focus() const {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &w, &revert);
    return w;
  }

 private:
  // Reads up to 1 << 20 32-bit units from offset 0 without deleting the property. It calls use
  // only when the read succeeds and returns data. The buffer is freed as soon as use returns, so
  // callbacks must copy what they keep, and anything past that length is ignored.
  void for_property(Window w, const char* property,
                    const std::function<void(Atom, int, unsigned long, unsigned char*)>& use) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, atom(property), 0, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      use(type, format, count, data);
      XFree(data);
    }
  }

  Display* dpy_;
};

// gtest builds a fresh fixture for every test, so each test gets its own server, and windows or
// focus left by one test never reach the next.
class X11BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before its body runs, so no body ever uses a null backend
    // or probe connection.
    ASSERT_NE(backend, nullptr) << "cannot open " << server.display_name();
    ASSERT_NE(probe.dpy(), nullptr);
  }

  // Pumps events until one matches; every event seen is kept in `seen`.
  std::optional<Event> wait_for(const std::function<bool(const Event&)>& match) {
    // Each round waits up to kPollMs for input and then pumps the queued events. The first match
    // is returned at once, so events queued behind it stay in the backend for the next call.
    for (int i = 0; i < kPolls; ++i) {
      if (!backend->wait(kPollMs)) continue;
      while (std::optional<Event> e = backend->next()) {
        seen.push_back(*e);
        if (match(*e)) return e;
      }
    }
    return std::nullopt;
  }
  std::optional<Event> wait_for(EventKind kind, WindowId window) {
    return wait_for([=](const Event& e) { return e.kind == kind && e.window == window; });
  }

  // A shown dialog, painted and (there being no window manager) focused.
  WindowId shown_dialog(std::u16string title, int width = 320, int height = 200) {
    const WindowId w = backend->create({std::move(title), u"#32770", width, height, true});
    backend->show(w, true);
    // EXPECT rather than ASSERT, so the caller still gets the window when no Expose arrived.
    EXPECT_TRUE(wait_for(kExposeEvent, w)) << "never exposed";
    return w;
  }

  // Declared first, so the server is running before open_x11 and the probe connect, and it is
  // destroyed after both of them.
  Xvfb server;
  std::unique_ptr<X11Backend> backend = open_x11(server.display_name());
  Probe probe{server.display_name()};
  // Every event wait_for pumped, matching or not, in arrival order; tests search it for events
  // that an earlier wait skipped past.
  std::vector<Event> seen;
};

TEST_F(X11BackendTest, TopLevelPublishesTitleSizeIconAndDialogType) {
  const std::u16string title = u"Schutz \u2013 \u4FDD\u8B77";
  // The same title as UTF-8 bytes, the encoding both name properties are expected to carry.
  const std::string title_utf8 = "Schutz \xE2\x80\x93 \xE4\xBF\x9D\xE8\xAD\xB7";
  const WindowId w = shown_dialog(title, 320, 200);
  // Two icons, 2x1 and 1x1. _NET_WM_ICON must hold the width, height and pixels of each in turn,
  // which gives the seven values checked below.
  const std::vector<IconImage> icons{{2, 1, {0xFF102030, 0x80405060}}, {1, 1, {0xFFFFFFFF}}};
  backend->set_icons(w, icons);
  // Sends the pending requests to the server so the probe, on its other connection, can read the
  // results.
  backend->sync();
  const auto xid = static_cast<Window>(backend->native_id(w));
  ASSERT_NE(xid, 0u);

  EXPECT_EQ(probe.text(xid, "_NET_WM_NAME"), title_utf8);
  EXPECT_EQ(probe.text(xid, "WM_NAME"), title_utf8);
  EXPECT_EQ(probe.text(xid, "_QUARL_WINDOW_CLASS"), "#32770");
  EXPECT_EQ(probe.longs(xid, "_NET_WM_ICON"),
            (std::vector<unsigned long>{2, 1, 0xFF102030, 0x80405060, 1, 1, 0xFFFFFFFF}));
  EXPECT_EQ(probe.longs(xid, "_NET_WM_WINDOW_TYPE"),
            (std::vector<unsigned long>{probe.atom("_NET_WM_WINDOW_TYPE_DIALOG")}));
  // Move and close only: no resize, no minimise or maximise box.
  EXPECT_EQ(probe.longs(xid, "_MOTIF_WM_HINTS"), (std::vector<unsigned long>{1, 4 | 32, 0, 0, 0}));
  // Only membership is checked, so other protocols may be listed beside WM_DELETE_WINDOW.
  const std::vector<unsigned long> protocols = probe.longs(xid, "WM_PROTOCOLS");
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), probe.atom("WM_DELETE_WINDOW")), protocols.end());

  XWindowAttributes attrs{};
  ASSERT_NE(XGetWindowAttributes(probe.dpy(), xid, &attrs), 0);
  EXPECT_EQ(attrs.width, 320);
  EXPECT_EQ(attrs.height, 200);
  EXPECT_EQ(attrs.map_state, IsViewable);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(probe.dpy(), xid, &hints, &supplied), 0);
  // Equal minimum and maximum sizes tell a window manager that the window cannot be resized.
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, 320);
  EXPECT_EQ(hints.max_width, 320);
  EXPECT_EQ(hints.min_height, 200);
  EXPECT_EQ(hints.max_height, 200);
  XClassHint class_hint{};
  ASSERT_NE(XGetClassHint(probe.dpy(), xid, &class_hint), 0);
  EXPECT_STREQ(class_hint.res_class, "Quarl");
  // XGetClassHint allocates both strings, and each must be freed with XFree.
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);

  // Changing title and size must republish them: the name property, the window height and
  // max_height in the size hints all follow to the new values.
  backend->set_title(w, u"Neu");
  backend->resize(w, 300, 253);
  backend->sync();
  EXPECT_EQ(probe.text(xid, "_NET_WM_NAME"), "Neu");
  ASSERT_NE(XGetWindowAttributes(probe.dpy(), xid, &attrs), 0);
  EXPECT_EQ(attrs.height, 253);
  ASSERT_NE(XGetWMNormalHints(probe.dpy(), xid, &hints, &supplied), 0);
  EXPECT_EQ(hints.max_height, 253);
}

// A position-dependent 0x00RRGGBB image in which blue, x + y, differs between neighbours; pixel
// (2,3) is 6<<16 | 15<<8 | 5 = 0x060F05.
gdi::Surface pattern(int width, int height) {
  gdi::Surface s;
  s.resize(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      s.pixels[static_cast<std::size_t>(y * width + x)] =
          (static_cast<std::uint32_t>(x * 3 & 0xFF) << 16) | (static_cast<std::uint32_t>(y * 5 & 0xFF) << 8) |
          static_cast<std::uint32_t>((x + y) & 0xFF);
    }
  }
  return s;
}

// Runs the present test twice: once with shared-memory transfer and once with plain transfer, as
// chosen by the bool parameter.
class X11PresentTest : public X11BackendTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11PresentTest, PresentedPixelsReachTheScreenAndSurviveReexposure) {
  // Replaces the fixture's backend with one built for this parameter; the assignment releases the
  // old backend.
  backend = open_x11(server.display_name(), X11Options{.use_shm = GetParam()});
  ASSERT_NE(backend, nullptr);
  const WindowId w = shown_dialog(u"Pixels", 120, 90);
  const auto xid = backend->native_id(w);

  gdi::Surface surface = pattern(120, 90);
  // The first present covers the whole surface, so the window starts out showing the full pattern.
  backend->present(w, surface, RECT{0, 0, 120, 90});
  // Only the area is copied: the rest of the screen keeps the pattern.
  gdi::Surface changed = surface;
  for (int y = 10; y < 20; ++y) {
    for (int x = 30; x < 50; ++x) changed.pixels[static_cast<std::size_t>(y * 120 + x)] = 0x00C0FFEE;
  }
  changed.pixels[0] = 0x00123456;  // outside the area: must not show
  backend->present(w, changed, RECT{30, 10, 50, 20});
  // Builds the expected image: the changed block from the second frame, but pixel 0 from the
  // first, because it lay outside the second area.
  surface = changed;
  surface.pixels[0] = pattern(120, 90).pixels[0];
  backend->sync();
  // With use_shm requested, the backend must really be using shared memory and not plain transfer.
  EXPECT_EQ(backend->uses_shm(), GetParam()) << "a local Xvfb shares memory with us";

  // Reads the window's pixels back over a separate connection and compares them, pixel for pixel,
  // with the expected frame.
  std::optional<gdi::Surface> shot = capture_x11(server.display_name(), xid);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 120);
  ASSERT_EQ(shot->height, 90);
  EXPECT_EQ(shot->pixels, surface.pixels);

  // Unmapped and mapped again, the window is repainted from the last frame
  // without anyone presenting it.
  backend->show(w, false);
  backend->show(w, true);
  // Waiting for the new Expose and then syncing gives the backend's repaint from its kept frame
  // time to reach the server before the capture.
  ASSERT_TRUE(wait_for(kExposeEvent, w));
  backend->sync();
  shot = capture_x11(server.display_name(), xid);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->pixels, surface.pixels);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, X11PresentTest, ::testing::Values(true, false));  // Bool is an X macro

TEST_F(X11BackendTest, ClicksAndKeysArriveWithCoordinatesAndVirtualKeys) {
  const WindowId w = shown_dialog(u"Input");
  ASSERT_TRUE(wait_for(kFocusInEvent, w)) << "a shown window takes the focus when no window manager does";
  const std::string id = std::to_string(backend->native_id(w));

  // Coordinates are relative to the window, and --sync waits until the pointer has arrived. Each
  // click gives a press and a release, four button events in all.
  ASSERT_EQ(run_xdotool(server.display_name(), {"mousemove", "--sync", "--window", id, "25", "17", "click", "1",
                                                "mousemove", "--sync", "--window", id, "200", "150", "click", "3"})
                .exit_code,
            0);
  std::vector<Event> buttons;
  for (int i = 0; i < 4; ++i) {
    // Only button events match; motion, enter and other events in between are consumed into seen.
    const std::optional<Event> e = wait_for([](const Event& e) {
      return e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp;
    });
    ASSERT_TRUE(e) << "button event " << i;
    buttons.push_back(*e);
  }
  const struct {
    EventKind kind;
    int button, x, y;
  } expected_buttons[] = {{EventKind::ButtonDown, 1, 25, 17},
                          {EventKind::ButtonUp, 1, 25, 17},
                          {EventKind::ButtonDown, 3, 200, 150},
                          {EventKind::ButtonUp, 3, 200, 150}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i].kind, expected_buttons[i].kind) << i;
    EXPECT_EQ(buttons[i].button, expected_buttons[i].button) << i;
    EXPECT_EQ(buttons[i].x, expected_buttons[i].x) << i;
    EXPECT_EQ(buttons[i].y, expected_buttons[i].y) << i;
    EXPECT_EQ(buttons[i].window, w);
  }

  // Without --window these are screen coordinates, which the test expects to lie outside the
  // dialog, so the pointer leaving it must give MouseLeave.
  ASSERT_EQ(run_xdotool(server.display_name(), {"mousemove", "--sync", "1000", "700"}).exit_code, 0);
  EXPECT_TRUE(wait_for(EventKind::MouseLeave, w));

  ASSERT_EQ(run_xdotool(server.display_name(), {"key", "Tab", "Return", "Escape", "space", "F1", "Left", "Up",
                                                "Right", "Down", "a", "shift+b", "5", "ctrl+c"})
                .exit_code,
            0);
  // A modifier key's own KeyDown carries modifiers 0, since the modifier is not yet held at its
  // own press; the key pressed with it carries kShift or kControl. vk is always the upper-case
  // letter while ch follows shift, and control turns 'c' into 0x03.
  const struct {
    unsigned vk;
    char32_t ch;
    unsigned modifiers;
  } expected_keys[] = {
      {VK_TAB, U'\t', 0},  {VK_RETURN, U'\r', 0}, {VK_ESCAPE, 0x1B, 0},   {VK_SPACE, U' ', 0},
      {VK_F1, 0, 0},       {VK_LEFT, 0, 0},       {VK_UP, 0, 0},          {VK_RIGHT, 0, 0},
      {VK_DOWN, 0, 0},     {'A', U'a', 0},        {VK_SHIFT, 0, 0},       {'B', U'B', kShift},
      {'5', U'5', 0},      {VK_CONTROL, 0, 0},    {'C', 0x03, kControl},
  };
  for (const auto& key : expected_keys) {
    // Only KeyDown matches, so each key's KeyUp is consumed on the way to the next press.
    const std::optional<Event> down = wait_for([](const Event& e) { return e.kind == EventKind::KeyDown; });
    ASSERT_TRUE(down) << "no key down for vk " << key.vk;
    EXPECT_EQ(down->vk, key.vk);
    EXPECT_EQ(down->ch, key.ch) << "vk " << key.vk;
    EXPECT_EQ(down->modifiers, key.modifiers) << "vk " << key.vk;
    EXPECT_EQ(down->window, w);
  }
  // The releases of the last keys are still queued after the final press, so one more KeyUp must
  // arrive.
  const std::optional<Event> up = wait_for([](const Event& e) { return e.kind == EventKind::KeyUp; });
  ASSERT_TRUE(up);
}

TEST_F(X11BackendTest, AnotherProcessFindsTheWindowOnlyOnItsDisplay) {
  const WindowId w = shown_dialog(u"Quarl \u00DCbersicht");
  const std::uint64_t native = backend->native_id(w);
  backend->sync();
  const std::string display = server.display_name();

  // Lists top-levels from a fresh backend in a child process. The child exits 0 when it finds the
  // dialog under this backend's native id, 3 under another id, 1 when the dialog is absent and 2
  // when the display cannot be opened.
  const auto found = [&](const std::string& where) {
    return run_in_child([&] {
      std::unique_ptr<X11Backend> other = open_x11(where);
      if (!other) return 2;
      for (const ForeignWindow& f : other->toplevels()) {
        if (f.class_name == u"#32770" && f.title == u"Quarl \u00DCbersicht") return f.native == native ? 0 : 3;
      }
      return 1;
    });
  };
  const testing::ChildResult same = found(display);
  EXPECT_TRUE(same.exited);
  EXPECT_EQ(same.exit_code, 0) << "1 = not listed, 3 = listed under another id";

  // A second, independent server, whose listing must not show the dialog.
  Xvfb elsewhere;
  const testing::ChildResult other = found(elsewhere.display_name());
  EXPECT_EQ(other.exit_code, 1);

  backend->destroy(w);
  // The sync lets the destroy reach the server before the child looks again.
  backend->sync();
  EXPECT_EQ(found(display).exit_code, 1) << "a destroyed window is still listed";
}

TEST_F(X11BackendTest, ActivateFromAnotherProcessRaisesFocusesAndNotifiesTheOwner) {
  const WindowId first = shown_dialog(u"First");
  const WindowId second = shown_dialog(u"Second");
  // The dialog shown later takes the focus, so first starts unfocused and its activation has
  // something to change.
  ASSERT_TRUE(wait_for(kFocusInEvent, second));
  backend->sync();
  const auto first_xid = static_cast<Window>(backend->native_id(first));
  ASSERT_NE(probe.focus(), first_xid);
  // Listening where a window manager would hear the activation request.
  XSelectInput(probe.dpy(), DefaultRootWindow(probe.dpy()), SubstructureNotifyMask);
  XSync(probe.dpy(), False);

  const testing::ChildResult child = run_in_child([&] {
    std::unique_ptr<X11Backend> other = open_x11(server.display_name());
    if (!other) return 2;
    if (other->activate(0x7FFFFF0)) return 3;  // no such window: refused, and no crash
    if (!other->activate(first_xid)) return 4;
    // The sync makes sure the child's requests reach the server before the child exits.
    other->sync();
    return 0;
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.exit_code, 0);

  EXPECT_TRUE(wait_for(EventKind::Activate, first));
  // The FocusIn may already have been pumped while waiting for the Activate. So seen is searched
  // first, and another wait runs only when the event is not there.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [&](const Event& e) { return e.kind == kFocusInEvent && e.window == first; }) ||
              wait_for(kFocusInEvent, first));
  // The FocusOut of second is not waited for; it must already be among the events pumped so far.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [&](const Event& e) { return e.kind == kFocusOutEvent && e.window == second; }));
  EXPECT_EQ(probe.focus(), first_xid);
  bool requested = false;
  XEvent ev;
  // Drains every client message queued for the root or for first. It notes whether any of them
  // asked to activate first with 2 in the first data word.
  while (XCheckTypedWindowEvent(probe.dpy(), DefaultRootWindow(probe.dpy()), ClientMessage, &ev) ||
         XCheckTypedWindowEvent(probe.dpy(), first_xid, ClientMessage, &ev)) {
    requested = requested || (ev.xclient.message_type == probe.atom("_NET_ACTIVE_WINDOW") &&
                              ev.xclient.window == first_xid && ev.xclient.data.l[0] == 2);
  }
  EXPECT_TRUE(requested) << "no _NET_ACTIVE_WINDOW request for the window manager";

  // Stacking order, bottom to top: the activated window is above the other.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_NE(XQueryTree(probe.dpy(), DefaultRootWindow(probe.dpy()), &root, &parent, &children, &count), 0);
  const std::vector<Window> order(children, children + count);
  XFree(children);
  // Index of a window in the stacking order; a window that is not among the root's children gets
  // order.size().
  const auto pos = [&](Window x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
  EXPECT_GT(pos(first_xid), pos(static_cast<Window>(backend->native_id(second))));

  // Our own window, activated by ourselves, the same way.
  seen.clear();
  ASSERT_TRUE(backend->activate(backend->native_id(second)));
  EXPECT_TRUE(wait_for(EventKind::Activate, second));
  // seen was cleared before this activation, so only a FocusIn caused by it can satisfy the
  // search.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [&](const Event& e) { return e.kind == kFocusInEvent && e.window == second; }) ||
              wait_for(kFocusInEvent, second));
  EXPECT_EQ(probe.focus(), static_cast<Window>(backend->native_id(second)));
}

TEST_F(X11BackendTest, AutoRepeatGivesRepeatedKeyDownsWithoutKeyUps) {
  const WindowId w = shown_dialog(u"Repeat");
  const auto xid = static_cast<Window>(backend->native_id(w));
  // The space key's keycode on this server, used for every synthetic event below.
  const KeyCode space = XKeysymToKeycode(probe.dpy(), XK_space);
  // Press, two repeats (release and press at one time), then the real release.
  const struct {
    int type;
    Time time;
  } sequence[] = {{KeyPress, 100}, {KeyRelease, 130}, {KeyPress, 130}, {KeyRelease, 160},
                  {KeyPress, 160}, {KeyRelease, 200}};
  for (const auto& s : sequence) {
    XEvent ev{};
    ev.xkey.type = s.type;
    ev.xkey.window = xid;
    ev.xkey.root = DefaultRootWindow(probe.dpy());
    ev.xkey.time = s.time;
    ev.xkey.keycode = space;
    ev.xkey.same_screen = True;
    // Synthetic events sent straight to the window with only the matching input mask, so they
    // reach clients selecting that input on it, the backend among them.
    XSendEvent(probe.dpy(), xid, False, s.type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
  }
  XSync(probe.dpy(), False);
  std::vector<EventKind> keys;
  // The first press, the two repeated presses and the final release give four key events; the two
  // releases that share a time with a press must not appear.
  while (keys.size() < 4) {
    const std::optional<Event> e =
        wait_for([](const Event& e) { return e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp; });
    ASSERT_TRUE(e) << "after " << keys.size() << " key events";
    EXPECT_EQ(e->vk, VK_SPACE);
    keys.push_back(e->kind);
  }
  EXPECT_EQ(keys, (std::vector{EventKind::KeyDown, EventKind::KeyDown, EventKind::KeyDown, EventKind::KeyUp}));
}

TEST_F(X11BackendTest, SizesOutsideWhatXCanHoldAreClamped) {
  const struct {
    int width, height, x_width, x_height;
  } cases[] = {{0, 0, 1, 1}, {-5, 10, 1, 10}, {70000, 20, 32767, 20}};
  for (const auto& c : cases) {
    // Zero and negative sizes are raised to 1 and 70000 is lowered to 32767. Each request must
    // still produce a real window the probe can query.
    const WindowId w = backend->create({u"Size", u"#32770", c.width, c.height, true});
    backend->sync();
    XWindowAttributes attrs{};
    ASSERT_NE(XGetWindowAttributes(probe.dpy(), static_cast<Window>(backend->native_id(w)), &attrs), 0)
        << c.width << "x" << c.height << " made no window";
    EXPECT_EQ(attrs.width, c.x_width);
    EXPECT_EQ(attrs.height, c.x_height);
  }
}

TEST_F(X11BackendTest, CloseRequestBecomesCloseEvent) {
  const WindowId w = shown_dialog(u"Close me");
  // Builds the client message a window manager sends when the user closes a window: WM_PROTOCOLS,
  // with WM_DELETE_WINDOW in the first data word.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = static_cast<Window>(backend->native_id(w));
  ev.xclient.message_type = probe.atom("WM_PROTOCOLS");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(probe.atom("WM_DELETE_WINDOW"));
  ev.xclient.data.l[1] = CurrentTime;
  // An empty event mask with propagation off delivers the event to the client that created the
  // window, here the backend.
  XSendEvent(probe.dpy(), ev.xclient.window, False, NoEventMask, &ev);
  XSync(probe.dpy(), False);
  EXPECT_TRUE(wait_for(EventKind::Close, w));
}

TEST_F(X11BackendTest, VanishedForeignWindowIsRefusedWithoutEndingTheProcess) {
  // A window of the probe's own, never mapped, with a name but no class. The backend should list
  // it as a top-level with an empty class name.
  const Window foreign = XCreateSimpleWindow(probe.dpy(), DefaultRootWindow(probe.dpy()), 0, 0, 10, 10, 0, 0, 0);
  XStoreName(probe.dpy(), foreign, "Foreign");
  XSync(probe.dpy(), False);
  const auto listed = [&] {
    const std::vector<ForeignWindow> all = backend->toplevels();
    return std::any_of(all.begin(), all.end(), [&](const ForeignWindow& f) {
      return f.native == foreign && f.title == u"Foreign" && f.class_name.empty();
    });
  };
  EXPECT_TRUE(listed());
  XDestroyWindow(probe.dpy(), foreign);
  XSync(probe.dpy(), False);
  // The window no longer exists on the server when activate is asked for it, and activate must
  // answer false.
  EXPECT_FALSE(backend->activate(foreign));
  EXPECT_FALSE(listed());
  // Still alive and talking to the server.
  const WindowId w = shown_dialog(u"After");
  EXPECT_NE(backend->native_id(w), 0u);
}

// Pumps the backend until `window` is exposed; false when it never is.
bool exposed(Backend& backend, WindowId window) {
  // The same polling as wait_for, but for any Backend and without recording events; events behind
  // the Expose stay queued.
  for (int i = 0; i < kPolls; ++i) {
    if (!backend.wait(kPollMs)) continue;
    while (std::optional<Event> e = backend.next()) {
      if (e->kind == kExposeEvent && e->window == window) return true;
    }
  }
  return false;
}

// With a window manager (openbox) running on the private server.
class X11WithWindowManagerTest : public ::testing::Test {
 protected:
  // Skips the test when openbox is absent. The manager starts before the backend opens, so it is
  // already running when the backend connects.
  void SetUp() override {
    if (!testing::Openbox::installed()) GTEST_SKIP() << "openbox is not installed";
    wm.emplace(server.display_name());
    backend = open_x11(server.display_name());
    ASSERT_NE(backend, nullptr);
    ASSERT_NE(probe.dpy(), nullptr);
  }

  Xvfb server;
  // Empty until SetUp starts the manager. Declared between the server and the backend, so at
  // teardown it stops after the backend closes and before the server goes away.
  std::optional<testing::Openbox> wm;
  std::unique_ptr<X11Backend> backend;
  Probe probe{server.display_name()};
};

// With a window manager our windows sit inside its frames: they are found
// through its client list, and activation is its decision.
TEST_F(X11WithWindowManagerTest, FoundAndActivatedThroughTheManager) {
  EXPECT_TRUE(backend->has_window_manager());

  const auto shown = [&](std::u16string title) {
    const WindowId w = backend->create({std::move(title), u"#32770", 200, 120, true});
    backend->show(w, true);
    EXPECT_TRUE(exposed(*backend, w)) << "never exposed";
    return w;
  };
  const WindowId first = shown(u"Managed First");
  const WindowId second = shown(u"Managed Second");
  backend->sync();
  const auto first_xid = static_cast<Window>(backend->native_id(first));
  const auto second_xid = static_cast<Window>(backend->native_id(second));
  // The manager's own list, kept on the root, of the client windows it manages, in stacking order.
  const auto stacking = [&] { return probe.longs(DefaultRootWindow(probe.dpy()), "_NET_CLIENT_LIST_STACKING"); };
  // True only when both windows are listed and a comes later in the list, that is, higher.
  const auto above = [&](Window a, Window b) {
    const std::vector<unsigned long> order = stacking();  // bottom to top
    const auto pa = std::find(order.begin(), order.end(), a), pb = std::find(order.begin(), order.end(), b);
    return pa != order.end() && pb != order.end() && pa > pb;
  };
  // The dialog shown last is expected on top before the child asks for the other one.
  ASSERT_TRUE(above(second_xid, first_xid));

  const testing::ChildResult child = run_in_child([&] {
    std::unique_ptr<X11Backend> other = open_x11(server.display_name());
    if (!other) return 2;
    bool found = false;
    for (const ForeignWindow& f : other->toplevels()) {
      // found is overwritten at each matching entry, so the last dialog with that title and class
      // decides.
      if (f.title == u"Managed First" && f.class_name == u"#32770") found = f.native == first_xid;
    }
    if (!found) return 3;
    if (!other->activate(first_xid)) return 4;
    other->sync();
    return 0;
  });
  ASSERT_TRUE(child.exited);
  ASSERT_EQ(child.exit_code, 0) << "3 = not found in the client list";

  bool activated = false;
  // Stops once the Activate has been seen and the manager has raised first, or when the polls run
  // out. The stacking list is read afresh each round, because the manager raises windows in its
  // own time.
  for (int i = 0; i < kPolls && !(activated && above(first_xid, second_xid)); ++i) {
    if (!backend->wait(kPollMs)) continue;
    while (std::optional<Event> e = backend->next()) {
      activated = activated || (e->kind == EventKind::Activate && e->window == first);
    }
  }
  EXPECT_TRUE(activated);
  EXPECT_TRUE(above(first_xid, second_xid)) << "the manager did not raise the activated window";
  EXPECT_EQ(probe.focus(), first_xid);
}

// A tooltip is not the window manager's: no frame, no focus, not in the client
// list, and it sits where it was put relative to its (managed) owner.
TEST_F(X11WithWindowManagerTest, PopupStaysBesideItsOwnerOutsideTheManager) {
  const WindowId owner = backend->create({u"Owner", u"#32770", 300, 200, true});
  backend->show(owner, true);
  ASSERT_TRUE(exposed(*backend, owner));
  const auto owner_xid = static_cast<Window>(backend->native_id(owner));
  const Window root = DefaultRootWindow(probe.dpy());
  // Translates a point of window w into root coordinates, so positions inside the manager's frame
  // can be compared.
  const auto on_root = [&](Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(probe.dpy(), w, root, x, y, &rx, &ry, &child);
    return std::pair{rx, ry};
  };

  // An untitled tooltip-class popup, anchored to owner at 40,60 from the owner's origin.
  ToplevelParams tip{u"", u"tooltips_class32", 80, 18, false};
  tip.popup = true;
  tip.anchor = owner;
  tip.x = 40;
  tip.y = 60;
  const WindowId popup = backend->create(tip);
  backend->show(popup, true);
  ASSERT_TRUE(exposed(*backend, popup));
  backend->sync();
  const auto popup_xid = static_cast<Window>(backend->native_id(popup));

  XWindowAttributes attrs{};
  ASSERT_NE(XGetWindowAttributes(probe.dpy(), popup_xid, &attrs), 0);
  // override_redirect keeps the window manager from framing, focusing or moving the popup.
  EXPECT_TRUE(attrs.override_redirect);
  EXPECT_EQ(attrs.map_state, IsViewable);
  EXPECT_EQ(on_root(popup_xid, 0, 0), on_root(owner_xid, 40, 60));
  // The manager lists the owner in its own time, after the owner is drawn.
  std::vector<unsigned long> clients;
  const auto listed = [&](Window w) { return std::find(clients.begin(), clients.end(), w) != clients.end(); };
  // Polls the manager's client list, sleeping kPollMs before each read except the first. The popup
  // is then checked against the same final list.
  for (int i = 0; i < kPolls && !listed(owner_xid); ++i) {
    if (i > 0) ::usleep(kPollMs * 1000);
    clients = probe.longs(root, "_NET_CLIENT_LIST");
  }
  EXPECT_TRUE(listed(owner_xid));
  EXPECT_FALSE(listed(popup_xid));
  EXPECT_NE(probe.focus(), popup_xid);

  // place moves the popup to a new offset from its anchor, here 5,150 from the owner's origin.
  backend->place(popup, owner, 5, 150);
  backend->sync();
  EXPECT_EQ(on_root(popup_xid, 0, 0), on_root(owner_xid, 5, 150));
}

}  // namespace
}  // namespace plat::display
