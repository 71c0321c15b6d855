// Our headers first: X defines Expose, FocusIn and FocusOut as macros, so the
// event kinds of those names are taken before X's headers come in.
#include "plat/display/icon_property.h"
#include "plat/display/keymap.h"
#include "plat/display/present_area.h"
#include "plat/display/window_size.h"
#include "plat/display/x11.h"
#include "plat/utf16.h"

namespace plat::display {
namespace {
constexpr EventKind kExposeEvent = EventKind::Expose;
constexpr EventKind kFocusInEvent = EventKind::FocusIn;
constexpr EventKind kFocusOutEvent = EventKind::FocusOut;
}  // namespace
}  // namespace plat::display

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "x11_errors.h"
#include "x11_pixels.h"

namespace plat::display {
namespace {

enum AtomIndex {
  kWmProtocols,
  kWmDeleteWindow,
  kUtf8String,
  kNetWmName,
  kNetWmIcon,
  kNetWmPid,
  kNetWmWindowType,
  kNetWmWindowTypeDialog,
  kNetWmWindowTypeNormal,
  kNetWmWindowTypeTooltip,
  kNetActiveWindow,
  kNetClientList,
  kNetSupportingWmCheck,
  kQuarlWindowClass,  // the window class name, for FindWindowW in other processes
  kQuarlActivate,     // "come to the front", sent to a window's owner by activate()
  kMotifWmHints,
  kAtomCount,
};

// Interned together in one request.
char* kAtomNames[kAtomCount] = {
    const_cast<char*>("WM_PROTOCOLS"),
    const_cast<char*>("WM_DELETE_WINDOW"),
    const_cast<char*>("UTF8_STRING"),
    const_cast<char*>("_NET_WM_NAME"),
    const_cast<char*>("_NET_WM_ICON"),
    const_cast<char*>("_NET_WM_PID"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE_TOOLTIP"),
    const_cast<char*>("_NET_ACTIVE_WINDOW"),
    const_cast<char*>("_NET_CLIENT_LIST"),
    const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
    const_cast<char*>("_QUARL_WINDOW_CLASS"),
    const_cast<char*>("_QUARL_ACTIVATE"),
    const_cast<char*>("_MOTIF_WM_HINTS"),
};

// The window-manager functions a fixed-size dialog allows (the Motif hints
// every current manager reads): move and close, and minimise or maximise only
// when its style has the box. No resize.
std::array<long, 5> dialog_functions(bool minimize_box, bool maximize_box) {
  constexpr long kHintsFunctions = 1, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
  const long functions =
      kFuncMove | kFuncClose | (minimize_box ? kFuncMinimize : 0) | (maximize_box ? kFuncMaximize : 0);
  return {kHintsFunctions, functions, 0, 0, 0};
}

unsigned modifiers_of(unsigned state) {
  unsigned m = 0;
  if (state & ShiftMask) m |= kShift;
  if (state & ControlMask) m |= kControl;
  if (state & Mod1Mask) m |= kAlt;
  return m;
}

bool local_display(const char* name) {
  // ":N", "unix:N" and a path to a socket are local; "host:N" is not.
  return name != nullptr && (name[0] == ':' || name[0] == '/' || std::string_view(name).starts_with("unix:"));
}

// The frame of one window as the server's pixel layout holds it, in shared
// memory or in our own buffer.
class Frame {
 public:
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() { reset(); }

  XImage* image() const { return image_; }
  bool shared() const { return shared_; }

  // True when attached to the server's shared memory; false when plain or failed.
  bool create_shared(Display* dpy, Visual* visual, int depth, int width, int height, bool check_attach) {
    reset();
    dpy_ = dpy;
    image_ = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ == nullptr) return false;
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                        IPC_CREAT | 0600);
    if (shm_.shmid < 0) return fail_shared();
    void* addr = shmat(shm_.shmid, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
      shmctl(shm_.shmid, IPC_RMID, nullptr);
      return fail_shared();
    }
    shm_.shmaddr = image_->data = static_cast<char*>(addr);
    shm_.readOnly = False;
    const unsigned long errors = x11::error_count();
    XShmAttach(dpy, &shm_);
    if (check_attach) XSync(dpy, False);
    // The segment goes away with the last detach (the server and we share one kernel).
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (check_attach && x11::error_count() != errors) {
      shmdt(shm_.shmaddr);
      image_->data = nullptr;
      return fail_shared();
    }
    shared_ = true;
    return true;
  }

  void create_plain(Display* dpy, Visual* visual, int depth, int width, int height) {
    reset();
    dpy_ = dpy;
    image_ = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr) return;
    buffer_.assign(static_cast<std::size_t>(image_->bytes_per_line) * image_->height, 0);
    image_->data = buffer_.data();
  }

  void reset() {
    if (image_ == nullptr) return;
    if (shared_) {
      XShmDetach(dpy_, &shm_);
      shmdt(shm_.shmaddr);
    }
    image_->data = nullptr;  // the pixels are ours, not Xlib's to free
    XDestroyImage(image_);
    image_ = nullptr;
    shared_ = false;
    buffer_.clear();
  }

 private:
  bool fail_shared() {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }

  Display* dpy_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
  std::vector<char> buffer_;
};

struct Toplevel {
  Window xid = 0;
  int width = 1;
  int height = 1;
  bool dialog = true;
  bool focus_on_map = false;
  bool shown = false;  // mapping requested
  unsigned presents = 0;
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();
};

class X11BackendImpl final : public X11Backend {
 public:
  X11BackendImpl(Display* dpy, X11Options options, bool local) : dpy_(dpy) {
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    XInternAtoms(dpy_, kAtomNames, kAtomCount, False, atoms_);
    shm_ = options.use_shm && local && XShmQueryExtension(dpy_);
    // A window manager that died leaves its check window's id behind; a live
    // one names the window, which names itself.
    const Window check = read_window_property(root_, atoms_[kNetSupportingWmCheck]);
    wm_ = check != 0 && read_window_property(check, atoms_[kNetSupportingWmCheck]) == check;
  }

  ~X11BackendImpl() override {
    windows_.clear();  // frames detach before the connection closes
    XCloseDisplay(dpy_);
  }

  WindowId create(const ToplevelParams& params) override {
    auto win = std::make_unique<Toplevel>();
    win->width = clamp_side(params.width);
    win->height = clamp_side(params.height);
    win->dialog = params.dialog;
    win->focus_on_map = !wm_ && !params.popup;

    XSetWindowAttributes attrs{};
    attrs.background_pixel = WhitePixel(dpy_, screen_);
    attrs.bit_gravity = NorthWestGravity;
    attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
    // Pop-ups bypass the window manager: no frame, no focus, no taskbar entry,
    // and they stay where they are put.
    attrs.override_redirect = params.popup ? True : False;
    const XPoint at = params.popup ? anchored(params.anchor, params.x, params.y)
                                   : XPoint{static_cast<short>(std::max(0, (DisplayWidth(dpy_, screen_) - win->width) / 2)),
                                            static_cast<short>(std::max(0, (DisplayHeight(dpy_, screen_) - win->height) / 2))};
    win->xid = XCreateWindow(dpy_, root_, at.x, at.y, static_cast<unsigned>(win->width),
                             static_cast<unsigned>(win->height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWBitGravity | CWEventMask | CWOverrideRedirect, &attrs);

    Atom protocols[] = {atoms_[kWmDeleteWindow]};
    XChangeProperty(dpy_, win->xid, atoms_[kWmProtocols], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(protocols), 1);
    Atom type[] = {atoms_[params.popup    ? kNetWmWindowTypeTooltip
                          : params.dialog ? kNetWmWindowTypeDialog
                                          : kNetWmWindowTypeNormal]};
    XChangeProperty(dpy_, win->xid, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(type), 1);
    long pid[] = {static_cast<long>(getpid())};
    XChangeProperty(dpy_, win->xid, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pid), 1);
    set_utf8(win->xid, atoms_[kQuarlWindowClass], params.class_name);

    std::string res_name = to_utf8(params.class_name);
    if (res_name.empty()) res_name = "quarl";
    XClassHint class_hint{res_name.data(), const_cast<char*>("Quarl")};
    XSetClassHint(dpy_, win->xid, &class_hint);
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(dpy_, win->xid, &wm_hints);
    set_size_hints(*win);
    if (params.dialog && !params.popup) {
      std::array<long, 5> hints = dialog_functions(params.minimize_box, params.maximize_box);
      XChangeProperty(dpy_, win->xid, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(hints.data()), static_cast<int>(hints.size()));
    }
    write_title(win->xid, params.title);

    const WindowId id = next_id_++;
    by_xid_[win->xid] = id;
    windows_[id] = std::move(win);
    return id;
  }

  void destroy(WindowId window) override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    const Window xid = it->second->xid;
    windows_.erase(it);
    by_xid_.erase(xid);
    XDestroyWindow(dpy_, xid);
    XFlush(dpy_);
    std::erase_if(queue_, [window](const Event& e) { return e.window == window; });
  }

  void set_title(WindowId window, std::u16string_view title) override {
    if (Toplevel* w = find(window)) {
      write_title(w->xid, title);
      XFlush(dpy_);
    }
  }

  void set_icons(WindowId window, std::span<const IconImage> icons) override {
    Toplevel* w = find(window);
    if (w == nullptr) return;
    const std::vector<std::uint32_t> cardinals = icon_property(icons);
    if (cardinals.empty()) {
      XDeleteProperty(dpy_, w->xid, atoms_[kNetWmIcon]);
    } else {
      // Format 32 travels as C longs, whatever their width.
      std::vector<long> data(cardinals.begin(), cardinals.end());
      XChangeProperty(dpy_, w->xid, atoms_[kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    }
    XFlush(dpy_);
  }

  void resize(WindowId window, int width, int height) override {
    Toplevel* w = find(window);
    if (w == nullptr) return;
    w->width = clamp_side(width);
    w->height = clamp_side(height);
    set_size_hints(*w);
    XResizeWindow(dpy_, w->xid, static_cast<unsigned>(w->width), static_cast<unsigned>(w->height));
    XFlush(dpy_);
  }

  void place(WindowId window, WindowId anchor, int x, int y) override {
    Toplevel* w = find(window);
    if (w == nullptr) return;
    const XPoint at = anchored(anchor, x, y);
    XMoveWindow(dpy_, w->xid, at.x, at.y);
    XFlush(dpy_);
  }

  void show(WindowId window, bool visible) override {
    Toplevel* w = find(window);
    if (w == nullptr) return;
    w->shown = visible;
    if (visible) {
      XMapRaised(dpy_, w->xid);
    } else {
      XWithdrawWindow(dpy_, w->xid, screen_);
    }
    XFlush(dpy_);
  }

  void present(WindowId window, const gdi::Surface& surface, RECT area) override {
    Toplevel* w = find(window);
    if (w == nullptr || surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() != static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height)) {
      return;
    }
    XImage* image = w->frame->image();
    // The first frame goes out plainly: setting up shared memory costs more
    // than it saves once, and the first paint is the one the user waits for.
    // A window that is presented again moves to shared memory.
    const bool want_shared = shm_ && w->presents > 0;
    const bool resized = image == nullptr || image->width != surface.width || image->height != surface.height;
    if (resized || want_shared != w->frame->shared()) {
      make_frame(*w, surface.width, surface.height, want_shared);
      image = w->frame->image();
      if (image == nullptr) return;
      if (resized) area = RECT{0, 0, surface.width, surface.height};
    }
    ++w->presents;
    const std::optional<RECT> r = clip_area(area, surface.width, surface.height);
    if (!r) return;
    x11::copy_to_image(surface, *r, *image);
    put(*w, *r);
    XFlush(dpy_);
  }

  bool wait(int timeout_ms) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (;;) {
      drain();
      if (!queue_.empty()) return true;
      int remaining = -1;
      if (timeout_ms >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        remaining = static_cast<int>(left);
      }
      pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
      if (poll(&fd, 1, remaining) < 0 && errno != EINTR) return false;
    }
  }

  std::optional<Event> next() override {
    if (queue_.empty()) drain();
    if (queue_.empty()) return std::nullopt;
    Event e = queue_.front();
    queue_.pop_front();
    return e;
  }

  std::vector<ForeignWindow> toplevels() override {
    std::vector<Window> candidates;
    // With a window manager our windows sit inside its frames: its client
    // list names them. Without one they are the root's children.
    for (long id : read_cardinals(root_, atoms_[kNetClientList], XA_WINDOW)) {
      candidates.push_back(static_cast<Window>(id));
    }
    Window root_return = 0, parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy_, root_, &root_return, &parent_return, &children, &count) != 0 && children != nullptr) {
      candidates.insert(candidates.end(), children, children + count);
      XFree(children);
    }
    std::vector<ForeignWindow> out;
    for (Window xid : candidates) {
      if (std::any_of(out.begin(), out.end(), [xid](const ForeignWindow& f) { return f.native == xid; })) continue;
      std::optional<std::u16string> class_name = read_text(xid, atoms_[kQuarlWindowClass]);
      std::optional<std::u16string> title = read_text(xid, atoms_[kNetWmName]);
      if (!title) title = read_text(xid, XA_WM_NAME);
      if (!class_name && !title) continue;
      out.push_back(ForeignWindow{xid, class_name.value_or(u""), title.value_or(u"")});
    }
    return out;
  }

  bool activate(std::uint64_t native) override {
    const auto xid = static_cast<Window>(native);
    if (xid == 0) return false;
    bool viewable = false;
    if (const WindowId own = id_of(xid)) {
      // Ours: known without asking the server, which keeps show-and-activate
      // free of round trips. A map request is handled before the focus request.
      viewable = windows_.at(own)->shown;
    } else {
      XWindowAttributes attrs{};
      if (XGetWindowAttributes(dpy_, xid, &attrs) == 0) return false;  // gone, or never was
      viewable = attrs.map_state == IsViewable;
    }

    // A window manager decides who is in front; ask it.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = atoms_[kNetActiveWindow];
    request.xclient.format = 32;
    request.xclient.data.l[0] = 2;  // on behalf of the user, not a focus-stealing application
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    // Without one, nobody else will do it. A window that cannot take the focus
    // (unmapped, or just vanished) only earns an ignored error.
    if (viewable) {
      XRaiseWindow(dpy_, xid);
      XSetInputFocus(dpy_, xid, RevertToParent, CurrentTime);
    }
    // An empty event mask delivers to the client that created the window.
    XEvent notice{};
    notice.xclient.type = ClientMessage;
    notice.xclient.window = xid;
    notice.xclient.message_type = atoms_[kQuarlActivate];
    notice.xclient.format = 32;
    XSendEvent(dpy_, xid, False, NoEventMask, &notice);
    XFlush(dpy_);
    return true;
  }

  std::uint64_t native_id(WindowId window) override {
    const Toplevel* w = find(window);
    return w == nullptr ? 0 : w->xid;
  }

  void sync() override { XSync(dpy_, False); }
  bool uses_shm() const override { return shm_; }
  bool has_window_manager() const override { return wm_; }

 private:
  Toplevel* find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  // (x, y) relative to the anchor's client origin, in root coordinates: the
  // window manager decided where the anchor went.
  XPoint anchored(WindowId anchor, int x, int y) {
    int root_x = x;
    int root_y = y;
    if (Toplevel* a = find(anchor)) {
      Window child = 0;
      XTranslateCoordinates(dpy_, a->xid, root_, x, y, &root_x, &root_y, &child);
    }
    const auto coord = [](int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); };
    return XPoint{coord(root_x), coord(root_y)};
  }

  WindowId id_of(Window xid) const {
    const auto it = by_xid_.find(xid);
    return it == by_xid_.end() ? 0 : it->second;
  }

  void set_utf8(Window xid, Atom property, std::u16string_view text) {
    const std::string utf8 = to_utf8(text);
    XChangeProperty(dpy_, xid, property, atoms_[kUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  }

  void write_title(Window xid, std::u16string_view title) {
    set_utf8(xid, atoms_[kNetWmName], title);
    set_utf8(xid, XA_WM_NAME, title);
  }

  void set_size_hints(const Toplevel& w) {
    XSizeHints hints{};
    hints.flags = PSize;
    hints.width = w.width;
    hints.height = w.height;
    if (w.dialog) {
      hints.flags |= PMinSize | PMaxSize;
      hints.min_width = hints.max_width = w.width;
      hints.min_height = hints.max_height = w.height;
    }
    XSetWMNormalHints(dpy_, w.xid, &hints);
  }

  void make_frame(Toplevel& w, int width, int height, bool shared) {
    auto frame = std::make_unique<Frame>();
    bool made = false;
    if (shared) {
      // The first attach of a connection is checked with a round trip: a
      // server that cannot reach our memory (another machine, another
      // namespace) refuses it, and the connection goes on without.
      const bool check = !shm_checked_;
      made = frame->create_shared(dpy_, visual_, depth_, width, height, check);
      shm_checked_ = shm_checked_ || made;
      shm_ = made;
    }
    if (!made) frame->create_plain(dpy_, visual_, depth_, width, height);
    // A frame of the same size carries the screen's content over: what was
    // not presented again must stay as it was.
    const XImage* old = w.frame->image();
    XImage* now = frame->image();
    if (old != nullptr && now != nullptr && old->width == width && old->height == height &&
        old->bits_per_pixel == now->bits_per_pixel) {
      const auto row = static_cast<std::size_t>(std::min(old->bytes_per_line, now->bytes_per_line));
      for (int y = 0; y < height; ++y) {
        std::memcpy(now->data + static_cast<std::ptrdiff_t>(y) * now->bytes_per_line,
                    old->data + static_cast<std::ptrdiff_t>(y) * old->bytes_per_line, row);
      }
    }
    w.frame = std::move(frame);
  }

  void put(Toplevel& w, RECT r) {
    XImage* image = w.frame->image();
    const GC gc = DefaultGC(dpy_, screen_);
    const auto width = static_cast<unsigned>(r.right - r.left);
    const auto height = static_cast<unsigned>(r.bottom - r.top);
    if (w.frame->shared()) {
      XShmPutImage(dpy_, w.xid, gc, image, r.left, r.top, r.left, r.top, width, height, False);
    } else {
      XPutImage(dpy_, w.xid, gc, image, r.left, r.top, r.left, r.top, width, height);
    }
  }

  // Handles everything the server has sent, without blocking.
  void drain() {
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (ev.type == KeyRelease && is_auto_repeat(ev.xkey)) continue;
      translate(ev);
    }
  }

  // A held key repeats as release + press with one timestamp; Windows sends
  // only the repeated key-down, and a key-up means the key was let go.
  bool is_auto_repeat(const XKeyEvent& release) {
    if (XEventsQueued(dpy_, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(dpy_, &next);
    return next.type == KeyPress && next.xkey.window == release.window && next.xkey.keycode == release.keycode &&
           next.xkey.time == release.time;
  }

  void push(const Event& e) {
    // Pointer motion is coalesced as Windows does: only the latest position
    // of a run of moves is kept.
    if (e.kind == EventKind::MouseMove && !queue_.empty() && queue_.back().kind == EventKind::MouseMove &&
        queue_.back().window == e.window && queue_.back().modifiers == e.modifiers) {
      queue_.back() = e;
      return;
    }
    queue_.push_back(e);
  }

  void translate(XEvent& ev) {
    const WindowId id = id_of(ev.xany.window);
    if (id == 0) return;
    Toplevel& w = *windows_.at(id);
    switch (ev.type) {
      case Expose: {
        const RECT rect{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                        ev.xexpose.y + ev.xexpose.height};
        // Repaint at once from the last frame; the owner may paint anew.
        if (const XImage* image = w.frame->image()) {
          if (const std::optional<RECT> r = clip_area(rect, image->width, image->height)) put(w, *r);
        }
        push(Event{.kind = kExposeEvent, .window = id, .rect = rect});
        break;
      }
      case MapNotify:
        if (w.focus_on_map) XSetInputFocus(dpy_, w.xid, RevertToParent, CurrentTime);
        break;
      case ClientMessage:
        if (ev.xclient.message_type == atoms_[kWmProtocols] && ev.xclient.format == 32 &&
            static_cast<Atom>(ev.xclient.data.l[0]) == atoms_[kWmDeleteWindow]) {
          push(Event{.kind = EventKind::Close, .window = id});
        } else if (ev.xclient.message_type == atoms_[kQuarlActivate]) {
          push(Event{.kind = EventKind::Activate, .window = id});
        }
        break;
      case MotionNotify:
        push(Event{.kind = EventKind::MouseMove, .window = id, .x = ev.xmotion.x, .y = ev.xmotion.y,
                   .modifiers = modifiers_of(ev.xmotion.state)});
        break;
      case LeaveNotify:
        if (ev.xcrossing.mode == NotifyNormal) push(Event{.kind = EventKind::MouseLeave, .window = id});
        break;
      case ButtonPress:
      case ButtonRelease:
        // Buttons 4 and up are the wheel and extra buttons, which nothing here uses.
        if (ev.xbutton.button >= Button1 && ev.xbutton.button <= Button3) {
          push(Event{.kind = ev.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp,
                     .window = id,
                     .x = ev.xbutton.x,
                     .y = ev.xbutton.y,
                     .button = static_cast<int>(ev.xbutton.button),
                     .modifiers = modifiers_of(ev.xbutton.state)});
        }
        break;
      case KeyPress:
      case KeyRelease:
        push(key_event(ev.xkey, id));
        break;
      case FocusIn:
      case FocusOut:
        // Pointer-follows-focus notices and grabs by others are not changes of the active window.
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.detail == NotifyPointer ||
            ev.xfocus.detail == NotifyPointerRoot || ev.xfocus.detail == NotifyDetailNone) {
          break;
        }
        push(Event{.kind = ev.type == FocusIn ? kFocusInEvent : kFocusOutEvent, .window = id});
        break;
      default:
        break;
    }
  }

  Event key_event(XKeyEvent& key, WindowId id) {
    Event e{.kind = key.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp, .window = id};
    e.modifiers = modifiers_of(key.state);
    KeySym base = XLookupKeysym(&key, 0);
    // Keypad keys name digits only while Num Lock (Mod2) is on.
    if (keysym_is_keypad(static_cast<std::uint32_t>(XLookupKeysym(&key, 1))) && (key.state & Mod2Mask)) {
      base = XLookupKeysym(&key, 1);
    }
    e.vk = keysym_to_vk(static_cast<std::uint32_t>(base));
    if (key.type == KeyPress) {
      char buffer[32];
      KeySym typed = NoSymbol;
      XLookupString(&key, buffer, sizeof buffer, &typed, nullptr);
      e.ch = keysym_to_char(static_cast<std::uint32_t>(typed), (key.state & ControlMask) != 0);
    }
    return e;
  }

  Window read_window_property(Window xid, Atom property) {
    const std::vector<long> values = read_cardinals(xid, property, XA_WINDOW);
    return values.empty() ? 0 : static_cast<Window>(values.front());
  }

  std::vector<long> read_cardinals(Window xid, Atom property, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(dpy_, xid, property, 0, 1 << 16, False, type, &actual_type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      if (actual_type == type && format == 32) {
        // Xlib hands 32-bit items out as C longs, sign-extended.
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) out.push_back(values[i] & 0xFFFFFFFFl);
      }
      XFree(data);
    }
    return out;
  }

  std::optional<std::u16string> read_text(Window xid, Atom property) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::u16string> out;
    if (XGetWindowProperty(dpy_, xid, property, 0, 4096, False, AnyPropertyType, &actual_type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      if (format == 8 && (actual_type == atoms_[kUtf8String] || actual_type == XA_STRING)) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), count);
        if (actual_type == XA_STRING) {
          // STRING is Latin-1.
          std::u16string latin1;
          for (unsigned char c : bytes) latin1.push_back(c);
          out = std::move(latin1);
        } else {
          out = to_utf16(bytes);
        }
      }
      XFree(data);
    }
    return out;
  }

  Display* dpy_;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Atom atoms_[kAtomCount]{};
  bool shm_ = false;
  bool shm_checked_ = false;
  bool wm_ = false;
  std::unordered_map<WindowId, std::unique_ptr<Toplevel>> windows_;
  std::unordered_map<Window, WindowId> by_xid_;
  std::deque<Event> queue_;
  WindowId next_id_ = 1;
};

}  // namespace

std::unique_ptr<X11Backend> open_x11(const std::string& display_name, X11Options options) {
  x11::install_error_handler();
  const char* name = display_name.empty() ? nullptr : display_name.c_str();
  Display* dpy = XOpenDisplay(name);
  if (dpy == nullptr) return nullptr;
  // Programs we start (the help viewer) must not inherit the connection.
  fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
  return std::make_unique<X11BackendImpl>(dpy, options, local_display(DisplayString(dpy)));
}

}  // namespace plat::display
