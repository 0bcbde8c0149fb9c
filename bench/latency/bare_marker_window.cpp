// The baseline for the preview latency: a bare Xlib window over the whole
// screen that draws an 8 x 8 marker at the pointer on every move, erasing
// the previous one, with nothing else in between. Titled "BareMarker".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  const int screen = DefaultScreen(d);
  const unsigned width = static_cast<unsigned>(DisplayWidth(d, screen));
  const unsigned height = static_cast<unsigned>(DisplayHeight(d, screen));
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;  // frameless over the whole screen, as the capture window is
  attrs.background_pixel = WhitePixel(d, screen);
  attrs.event_mask = PointerMotionMask | ExposureMask;
  const Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
  XStoreName(d, w, "BareMarker");
  const GC marker = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, marker, BlackPixel(d, screen));
  const GC erase = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, erase, WhitePixel(d, screen));
  XMapRaised(d, w);
  constexpr unsigned kSize = 8;
  int lastX = -100, lastY = -100;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose) {
      XFillRectangle(d, w, erase, 0, 0, width, height);
      XFillRectangle(d, w, marker, lastX, lastY, kSize, kSize);
    } else if (e.type == MotionNotify) {
      // Only the latest of the moves already queued counts.
      while (XCheckTypedWindowEvent(d, w, MotionNotify, &e)) {
      }
      XFillRectangle(d, w, erase, lastX, lastY, kSize, kSize);
      lastX = e.xmotion.x;
      lastY = e.xmotion.y;
      XFillRectangle(d, w, marker, lastX, lastY, kSize, kSize);
    }
    XFlush(d);
  }
}
