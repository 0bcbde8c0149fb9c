/*
 * Searches the window tree for viewable windows, reads their titles, places and properties, and
 * sends the messages that ask for a close, an activation or an iconify. A search walks down from
 * the root and tests each window with a caller's predicate; the title search and the polling wait
 * are built on that walk. Failed or missing reads come back as an empty result. Requests are only
 * flushed to the server, so a caller that needs their effect has to poll for it.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "wait.h"

namespace e2e {

namespace {

// Success alone is not enough: Xlib also reports it for a missing property or one of another type,
// so type and format are checked too. The length is in 32-bit units, so text is cut at 4 * 4096 =
// 16384 bytes. A property that exists but is empty gives an empty string, not nullopt.
std::optional<std::string> TextProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<std::string> text;
  if (data && actualType == type && format == 8) text = std::string(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

// Message boxes are typed as dialogs; one shown before its parent window
// exists may lack WM_TRANSIENT_FOR.
bool IsDialog(Display* display, Window window) {
  // Nonzero means the hint is set; which window it names does not matter here.
  Window owner = 0;
  if (XGetTransientForHint(display, window, &owner) != 0) return true;
  const long dialog = static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
  for (long type : LongProperty(display, window, "_NET_WM_WINDOW_TYPE"))
    if (type == dialog) return true;
  return false;
}

// A window is added before its children, and XQueryTree lists children from the bottom up, which
// gives the stacking order callers get. The predicate runs first, so only matches cost the extra
// round trip for viewability.
void Collect(Display* display, Window window, const std::function<bool(Window)>& match, std::vector<Window>& found) {
  if (match(window) && WindowIsViewable(display, window)) found.push_back(window);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) Collect(display, children[i], match, found);
  if (children) XFree(children);
}

// The attributes give a position relative to the parent, which may be a window manager's frame.
// Translating the window's own 0,0 to the root gives the screen position instead: a client at 1,20
// inside a borderless frame at 200,200 yields 201,220.
std::optional<Rect> PlaceOf(Display* display, Window window, bool viewableOnly) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return std::nullopt;
  if (viewableOnly && a.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
  return Rect{x, y, a.width, a.height};
}

}  // namespace

// An empty _NET_WM_NAME still wins over WM_NAME. WM_NAME is read only when its type is STRING.
std::string WindowTitle(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (auto name = TextProperty(display, window, netName, utf8)) return *name;
  if (auto name = TextProperty(display, window, XA_WM_NAME, XA_STRING)) return *name;
  return {};
}

bool WindowIsViewable(Display* display, Window window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return false;
  return a.map_state == IsViewable;
}

std::vector<Window> FindViewableWindows(Display* display, const std::function<bool(Window)>& match,
                                        TreeWalk walk) {
  std::vector<Window> found;
  // The predicate runs during the grab, so it must use this same connection: requests on another
  // one would wait for the ungrab.
  if (walk == TreeWalk::Grabbed) XGrabServer(display);  // a stable tree while it is walked
  Collect(display, DefaultRootWindow(display), match, found);
  if (walk == TreeWalk::Grabbed) XUngrabServer(display);
  // Sends the ungrab out now; left in Xlib's buffer, it would keep the other clients stopped.
  XSync(display, False);
  return found;
}

std::vector<Window> FindViewableWindowsByTitle(Display* display, const std::string& title, WindowKind kind,
                                               TreeWalk walk) {
  return FindViewableWindows(
      display,
      [&](Window window) {
        // The kind is looked up only once the title matches exactly, which saves round trips on
        // the other windows.
        return WindowTitle(display, window) == title && IsDialog(display, window) == (kind == WindowKind::Dialog);
      },
      walk);
}

std::optional<Window> WaitForWindow(Display* display, const std::string& title, std::chrono::milliseconds timeout,
                                    WindowKind kind) {
  std::optional<Window> window;
  WaitUntil(timeout, [&] {
    const std::vector<Window> found = FindViewableWindowsByTitle(display, title, kind);
    // Two windows with the same title keep the wait going rather than having one picked; if that
    // lasts until the timeout, the result is nullopt.
    if (found.size() == 1) window = found.front();
    return window.has_value();
  });
  return window;
}

std::optional<Rect> ClientRect(Display* display, Window window) { return PlaceOf(display, window, false); }

std::optional<Rect> ViewableClientRect(Display* display, Window window) { return PlaceOf(display, window, true); }

// Empty when the property is missing, empty or not of 32-bit items; callers cannot tell these
// apart. At most 1024 items are read.
std::vector<long> LongProperty(Display* display, Window window, const char* name) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType,
                         &actualType, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as long
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

std::optional<std::vector<long>> FrameExtents(Display* display, Window window) {
  std::vector<long> extents = LongProperty(display, window, "_NET_FRAME_EXTENTS");
  if (extents.size() != 4) return std::nullopt;
  return extents;
}

// With an empty event mask the message goes to the client that created the window. That client
// decides what to do, so the window may stay open.
void RequestClose(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XFlush(display);
}

Window ActiveWindow(Display* display) {
  const std::vector<long> active = LongProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : static_cast<Window>(active[0]);
}

void RequestActivate(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager: honoured without focus-stealing checks
  e.xclient.data.l[1] = CurrentTime;
  // Goes to the root with the substructure masks because the window manager listens there; the
  // window field says which client is meant.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  // Restacks the window among its siblings only; for a client inside a frame, raising the frame is
  // up to the window manager.
  XRaiseWindow(display, window);
  XFlush(display);
}

void RequestIconify(Display* display, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = IconicState;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

}  // namespace e2e
