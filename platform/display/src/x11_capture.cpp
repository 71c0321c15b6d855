/*
 * Grabs the current pixels of one X window, or of the root window when the id is 0, as a surface,
 * using a display connection opened just for this call and closed after every attempt once it is
 * open.
 */
#include "plat/display/x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_errors.h"
#include "x11_pixels.h"

namespace plat::display {

std::optional<gdi::Surface> capture_x11(const std::string& display_name, std::uint64_t window) {
  x11::install_error_handler();
  Display* dpy = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (dpy == nullptr) return std::nullopt;
  std::optional<gdi::Surface> shot;
  const Window target = window == 0 ? DefaultRootWindow(dpy) : static_cast<Window>(window);
  XWindowAttributes attrs{};
  // XGetImage fails on a window that is not viewable, so such windows give nullopt; the handler
  // installed first counts any X error instead of letting it end the process.
  if (XGetWindowAttributes(dpy, target, &attrs) != 0 && attrs.map_state == IsViewable) {
    if (XImage* image = XGetImage(dpy, target, 0, 0, static_cast<unsigned>(attrs.width),
                                  static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap)) {
      shot = x11::image_to_surface(*image);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(dpy);
  return shot;
}

}  // namespace plat::display
