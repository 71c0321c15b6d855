// The floor of the start-up benchmark: the least a program can do to show a
// painted window with Xlib: open the display, create a window of the
// applet's size, map it, fill a band and draw a line when exposed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 485, 344, 0,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "bare window");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XSetForeground(display, gc, 0xD7DDE0);
      XFillRectangle(display, window, gc, 0, 42, 485, 249);
      XSetForeground(display, gc, 0x829C6E);
      XDrawLine(display, window, gc, 0, 41, 484, 41);
      XFlush(display);
    }
  }
}
