#include "shell_qt/x11/full_screen_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "shell_qt/x11/session.h"

namespace glasslate {
namespace {

// A window's first 32-bit item of `property`, or 0.
unsigned long FirstItem(Display* display, Window window, const char* property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long item = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    item = reinterpret_cast<const unsigned long*>(data)[0];
  if (data) XFree(data);
  return item;
}

void SendToRoot(Display* display, Window window, const char* type, const long (&data)[5]) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, type, False);
  message.xclient.format = 32;
  for (int i = 0; i < 5; ++i) message.xclient.data.l[i] = data[i];
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XFlush(display);
}

}  // namespace

bool WindowManagerIsMutter(X11Session& session) {
  Display* display = session.Extra();
  if (!display) return false;
  X11Session::ErrorTrap trap(session);  // a check window going away holds nothing
  const Window check = FirstItem(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check == 0) return false;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, check, XInternAtom(display, "_MUTTER_VERSION", False), 0, 16, False,
                                       AnyPropertyType, &actual, &format, &count, &after, &data) == Success;
  if (data) XFree(data);
  return read && actual != None && !trap.Failed();
}

void RequestFullScreenOnAllMonitors(X11Session& session, unsigned long window) {
  Display* display = session.Extra();
  xcb_connection_t* connection = session.Toolkit();
  if (!display || !connection || !window) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_randr_get_monitors_reply_t* monitors =
      xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
  if (!monitors) return;
  // The monitors at the desktop's top, bottom, left and right edges.
  long edge[4] = {0, 0, 0, 0};
  int top = 0, bottom = 0, left = 0, right = 0, index = 0;
  for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem;
       xcb_randr_monitor_info_next(&it), ++index) {
    const xcb_randr_monitor_info_t& m = *it.data;
    const int mTop = m.y, mBottom = m.y + m.height, mLeft = m.x, mRight = m.x + m.width;
    if (index == 0 || mTop < top) top = mTop, edge[0] = index;
    if (index == 0 || mBottom > bottom) bottom = mBottom, edge[1] = index;
    if (index == 0 || mLeft < left) left = mLeft, edge[2] = index;
    if (index == 0 || mRight > right) right = mRight, edge[3] = index;
  }
  std::free(monitors);
  if (index < 2) return;
  SendToRoot(display, static_cast<Window>(window), "_NET_WM_FULLSCREEN_MONITORS",
             {edge[0], edge[1], edge[2], edge[3], 1 /* from an application */});
}

}  // namespace glasslate
