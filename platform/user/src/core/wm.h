// The window manager's state: the handle table of windows, the classes, the
// message queue, focus, activation and capture. One per process; every call
// runs on the GUI thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plat/display/backend.h"
#include "plat/gdi/surface.h"
#include "winuser.h"

namespace plat::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cls_extra = 0;
  int wnd_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// State a control class keeps per window (the button's check state, the
// tooltip's tools, a dialog's font and default button).
struct ControlData {
  virtual ~ControlData() = default;
};

// Pixels of a top-level window and the DCs handed out on them.
struct TopLevel {
  display::WindowId backend_id = 0;
  gdi::Surface surface;
  RECT dirty{};            // surface area to present, empty when clean
  struct Dc {
    HDC hdc = nullptr;
    RECT area{};  // the surface area it may draw on
  };
  std::vector<Dc> dcs;  // DCs from GetDC/BeginPaint still alive on the surface
  std::vector<display::IconImage> icons;  // small, big
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::u16string text;
  HWND parent = nullptr;  // null for a top-level
  HWND owner = nullptr;   // top-levels: the window that owns it
  std::vector<HWND> children;  // z-order, top first (creation order for dialogs)
  RECT rect{};            // outer rectangle: parent's client coordinates, screen for top-levels
  LONG_PTR id = 0;        // control id of a child (hMenu)
  LONG_PTR user_data = 0;
  HINSTANCE instance = nullptr;
  std::vector<std::byte> extra;
  HICON icon_big = nullptr;
  HICON icon_small = nullptr;
  // Painting: the update area as its bounding rectangle, client coordinates.
  RECT update{};
  bool erase = false;
  bool destroying = false;
  // Foreign windows (top-levels of other processes found by FindWindowW).
  bool foreign = false;
  std::uint64_t native = 0;
  std::unique_ptr<TopLevel> top;      // own top-levels only
  std::unique_ptr<ControlData> data;  // class-specific state
  bool track_leave = false;           // TrackMouseEvent(TME_LEAVE) armed
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval_ms = 0;
  TIMERPROC proc = nullptr;
  std::chrono::steady_clock::time_point due;
};

class WindowManager {
 public:
  static WindowManager& get();

  // Handle table. find() sets ERROR_INVALID_WINDOW_HANDLE when it fails;
  // foreign windows are found only by find_any().
  Window* find(HWND hwnd);
  Window* find_any(HWND hwnd);
  Window* find_quiet(HWND hwnd);
  HWND add(std::unique_ptr<Window> window);
  void remove(HWND hwnd);
  std::vector<HWND> toplevels() const;  // own, oldest first

  // Classes (by name, case-insensitive, or by atom).
  std::shared_ptr<WindowClass> find_class(LPCWSTR name);
  ATOM add_class(const WindowClass& cls);
  bool remove_class(LPCWSTR name);

  display::Backend& backend();
  void set_backend(std::unique_ptr<display::Backend> backend);
  bool has_backend() const { return backend_ != nullptr; }

  std::deque<MSG> posted;
  std::vector<Timer> timers;
  bool quit = false;
  int quit_code = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND last_mouse = nullptr;   // window under the mouse, for WM_MOUSELEAVE
  POINT cursor{};              // last known cursor position, screen
  DWORD last_message_time = 0;
  POINT last_message_pos{};
  unsigned char key_down[256] = {};
  char32_t key_char[256] = {};  // character of the last key-down per key
  std::unordered_map<std::uint64_t, HWND> foreign;  // display id -> handle

 private:
  WindowManager();
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows_;
  std::vector<HWND> order_;  // creation order of top-levels
  std::vector<std::shared_ptr<WindowClass>> classes_;
  std::unique_ptr<display::Backend> backend_;
  std::uintptr_t next_handle_ = 0x10020;
  ATOM next_atom_ = 0xC000;
};

inline WindowManager& wm() { return WindowManager::get(); }

// Helpers shared by the parts of the window manager.
LRESULT send(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
HWND root_of(HWND hwnd);
bool visible_chain(const Window& w);  // the window and all its ancestors are visible
bool enabled(const Window& w);
RECT client_rect(const Window& w);          // (0, 0, cx, cy)
POINT client_origin_in_root(const Window& w);  // in its top-level's client coordinates
POINT client_origin_on_screen(const Window& w);
RECT visible_client_in_root(const Window& w);  // client clipped by its ancestors
void invalidate(Window& w, const RECT* rect, bool erase);
void invalidate_tree(Window& w, RECT in_client, bool erase);
void mark_dirty(Window& root, RECT area);
void present_dirty();
void ensure_backend_window(Window& top);
void place_popup(Window& top);  // a moved pop-up follows on the display
void resize_surface(Window& top);
void destroy_dcs(Window& top);
std::unique_ptr<Window> make_foreign(std::uint64_t native, std::u16string class_name, std::u16string title);
DWORD tick_count();
HWND next_paint_window(HWND filter);
HBRUSH sys_brush(int index);
// The deepest visible child of `w` at `pt` (w's client coordinates); a
// disabled child takes no input, its parent gets it instead.
HWND hit_test(HWND hwnd, POINT pt);
void translate_event(const display::Event& event);
HWND toplevel_of_backend(display::WindowId id);
HDC window_dc(Window& w, RECT clip_in_client);
void present_top(Window& top);
// The controls of `control`'s group: from the closest WS_GROUP at or before it
// to the next WS_GROUP, in z-order.
std::vector<HWND> group_of(HWND control);
void register_button_class();
void register_dialog_class();
void register_tooltip_class();
void register_static_class();
// The control a dialog gives the focus to when it is activated.
void set_dialog_focus(HWND dialog, HWND control);
void register_builtin_classes();
bool is_class(const Window& w, std::u16string_view name);
// Relays mouse messages of windows that a tooltip watches (TTF_SUBCLASS).
void tooltip_relay(const MSG& msg);
void tooltip_forget(HWND hwnd);

}  // namespace plat::user
