/*
 * Creates the X windows a test needs around the app and waits up to a bounded time for them to be
 * viewable, so that later steps find them on the screen. Backdrop paints into a pixmap and
 * installs that as the window background, which lets the server repaint without the test handling
 * expose events; its button presses stay in the display's event queue until they are taken. The
 * display is borrowed from the caller: destructors release the windows and what belongs to them,
 * but leave the connection open.
 */
#include "test_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "wait.h"
#include "x_windows.h"

namespace e2e {

Backdrop::Backdrop(Display* display, uint32_t rgb, BackdropKind kind) : display_(display) {
  const int screen = DefaultScreen(display_);
  width_ = DisplayWidth(display_, screen);
  height_ = DisplayHeight(display_, screen);
  const Window root = RootWindow(display_, screen);
  XSetWindowAttributes a{};
  a.override_redirect = kind == BackdropKind::kOverrideRedirect;  // outside the window manager: no frame, no placement
  a.event_mask = ButtonPressMask;
  window_ = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
  // The type and size hints are set before mapping, since a window manager reads them when it
  // takes over the window.
  if (kind == BackdropKind::kDesktopWindow) {
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktop = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    // Format 32 data is passed to Xlib as an array of longs, which is what an Atom is, so its
    // address serves with a count of 1.
    XChangeProperty(display_, window_, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop),
                    1);
    XStoreName(display_, window_, "backdrop");
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.width = width_;
    hints.height = height_;
    XSetWMNormalHints(display_, window_, &hints);
  }
  // A background pixmap must have the window's depth; the window copies the root's, which is the
  // screen's default depth.
  picture_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                           static_cast<unsigned>(DefaultDepth(display_, screen)));
  gc_ = XCreateGC(display_, picture_, 0, nullptr);
  // Fill ends in Show, so window, pixmap and GC must all exist by now. Painting before the map
  // means the window first appears in its colour.
  Fill(rgb);
  XSetWindowBackgroundPixmap(display_, window_, picture_);
  XMapWindow(display_, window_);
  XLowerWindow(display_, window_);
  XSync(display_, False);
  // A managed window can be viewable before it has its final place and size, so for that kind the
  // geometry is checked as well.
  WaitUntil(std::chrono::seconds(5), [&] {
    if (!WindowIsViewable(display_, window_)) return false;
    if (kind == BackdropKind::kOverrideRedirect) return true;
    // Managed: once the window manager has put it over the whole screen.
    const std::optional<Rect> at = ClientRect(display_, window_);
    return at && at->x == 0 && at->y == 0 && at->width == width_ && at->height == height_;
  });
}

Backdrop::~Backdrop() {
  XFreeGC(display_, gc_);
  XFreePixmap(display_, picture_);
  XDestroyWindow(display_, window_);
  XSync(display_, False);
}

void Backdrop::FillRect(const Rect& area, uint32_t rgb) {
  XSetForeground(display_, gc_, rgb);  // TrueColor 24-bit: the pixel value is 0xRRGGBB
  XFillRectangle(display_, picture_, gc_, area.x, area.y, static_cast<unsigned>(area.width),
                 static_cast<unsigned>(area.height));
  Show();
}

void Backdrop::Fill(uint32_t rgb) { FillRect({0, 0, width_, height_}, rgb); }

void Backdrop::Show() {
  // The background pixmap is copied when set, so set it again to show a change.
  XSetWindowBackgroundPixmap(display_, window_, picture_);
  // Setting a background does not repaint what is already visible; clearing the window does.
  XClearWindow(display_, window_);
  XSync(display_, False);
}

std::vector<Press> Backdrop::TakePresses() {
  std::vector<Press> presses;
  // The round trip brings in presses the server has already sent, so the loop below does not miss
  // them.
  XSync(display_, False);
  XEvent e;
  // Takes just this window's button presses off the queue; events of other windows on the same
  // display stay there.
  while (XCheckWindowEvent(display_, window_, ButtonPressMask, &e))
    presses.push_back({e.xbutton.x_root, e.xbutton.y_root, e.xbutton.button});
  return presses;
}

std::vector<Press> Backdrop::WaitForPresses(std::chrono::milliseconds timeout) {
  std::vector<Press> presses;
  WaitUntil(timeout, [&] {
    // TakePresses empties the queue, so its results are collected here. The round that finds the
    // first press ends the wait, with any others taken in the same round included; a timeout gives
    // an empty list.
    for (const Press& p : TakePresses()) presses.push_back(p);
    return !presses.empty();
  });
  return presses;
}

PlainWindow::PlainWindow(Display* display, const std::string& title, const Rect& area, uint32_t rgb)
    : display_(display) {
  const int screen = DefaultScreen(display_);
  window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), area.x, area.y,
                                static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0, 0, rgb);
  XStoreName(display_, window_, title.c_str());
  XSizeHints hints{};
  // These flags mark position and size as chosen by the user, which window managers generally
  // honour over their own placement.
  hints.flags = USPosition | USSize;  // keep the place the test asked for
  hints.x = area.x;
  hints.y = area.y;
  hints.width = area.width;
  hints.height = area.height;
  XSetWMNormalHints(display_, window_, &hints);
  XMapRaised(display_, window_);
  XSync(display_, False);
  WaitUntil(std::chrono::seconds(5), [&] { return WindowIsViewable(display_, window_); });
}

PlainWindow::~PlainWindow() {
  XDestroyWindow(display_, window_);
  XSync(display_, False);
}

// The server paints the background colour itself when the cover is mapped, so nothing needs
// drawing. Destroying the cover is what makes the server send the exposes to the windows beneath.
void FlashCover(Display* display, const Rect& area, uint32_t rgb) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // above the always-on-top window too
  attributes.background_pixel = rgb;
  const Window cover = XCreateWindow(display, DefaultRootWindow(display), area.x, area.y,
                                     static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  // Requests are asynchronous and the cover lives briefly, so it is given time to become viewable
  // before it is destroyed.
  WaitUntil(std::chrono::seconds(5), [&] { return WindowIsViewable(display, cover); });
  XDestroyWindow(display, cover);
  XSync(display, False);
}

}  // namespace e2e
