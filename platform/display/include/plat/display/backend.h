// What the window system needs from a display: top-level windows that show a
// surface, and the input that reaches them. Two implementations: X11 (a real X
// window per top-level) and headless (surfaces kept in memory, written as PNG,
// input injected by tests). USER owns one backend per process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plat/gdi/surface.h"
#include "windef.h"

namespace plat::display {

using WindowId = std::uint64_t;  // this backend's window; 0 = none

struct ToplevelParams {
  std::u16string title;
  std::u16string class_name;  // the window class, published for FindWindowW
  int width = 0;              // client size in pixels
  int height = 0;
  bool dialog = true;         // dialog window type, fixed size
  bool minimize_box = false;  // a dialog offers only what its style asks for
  bool maximize_box = false;
  // A pop-up (a tooltip): no frame, never managed or focused, placed at (x, y)
  // relative to the client origin of `anchor`, the window it belongs to.
  bool popup = false;
  WindowId anchor = 0;
  int x = 0;
  int y = 0;
};

// One icon image: 32-bit 0xAARRGGBB pixels, row-major.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

enum class EventKind {
  Expose,      // part of the window needs presenting again (rect)
  Close,       // the window manager's close (WM_DELETE_WINDOW)
  MouseMove,   // x, y in client coordinates
  MouseLeave,
  ButtonDown,  // button 1 = left, 2 = middle, 3 = right; x, y
  ButtonUp,
  KeyDown,     // vk = Win32 virtual-key code, ch = the character typed (0 if none)
  KeyUp,
  FocusIn,     // the window became the active one
  FocusOut,
  Activate,    // another process asked this window to come to the front
};

// Modifier bits of an event.
constexpr unsigned kShift = 1, kControl = 2, kAlt = 4;

struct Event {
  EventKind kind = EventKind::Expose;
  WindowId window = 0;
  int x = 0;
  int y = 0;
  int button = 0;
  unsigned vk = 0;
  char32_t ch = 0;
  unsigned modifiers = 0;
  RECT rect{};  // Expose
};

// A top-level window of this display, possibly of another process.
struct ForeignWindow {
  std::uint64_t native = 0;  // the display's own id (an X window id)
  std::u16string class_name;
  std::u16string title;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual WindowId create(const ToplevelParams& params) = 0;
  virtual void destroy(WindowId window) = 0;
  virtual void set_title(WindowId window, std::u16string_view title) = 0;
  virtual void set_icons(WindowId window, std::span<const IconImage> icons) = 0;
  virtual void resize(WindowId window, int width, int height) = 0;
  virtual void show(WindowId window, bool visible) = 0;
  // Moves a pop-up to (x, y) relative to the client origin of `anchor`. The
  // other top-levels are placed by the window manager; displays without
  // positions ignore it.
  virtual void place(WindowId /*popup*/, WindowId /*anchor*/, int /*x*/, int /*y*/) {}
  // Copies `area` (surface coordinates) of the surface to the screen.
  virtual void present(WindowId window, const gdi::Surface& surface, RECT area) = 0;

  // Waits up to timeout_ms (-1 = forever) for an event; true when one is ready.
  virtual bool wait(int timeout_ms) = 0;
  virtual std::optional<Event> next() = 0;

  // Top-level windows of this display, of every process, for FindWindowW.
  virtual std::vector<ForeignWindow> toplevels() = 0;
  // Brings a top-level window (of any process on this display) to the front
  // and gives it the focus; the window's owner receives EventKind::Activate.
  virtual bool activate(std::uint64_t native) = 0;
  // The display's own id of one of our windows.
  virtual std::uint64_t native_id(WindowId window) = 0;
};

// X11 when DISPLAY is set (and the display opens), headless otherwise.
std::unique_ptr<Backend> open_backend();

}  // namespace plat::display
