/*
 * Maps a throwaway 1x1 window on the root, asks the server to name its off-screen pixmap and takes
 * the absence of an X error as proof of redirection.
 */
#include "x_composite.h"

#include <X11/extensions/Xcomposite.h>

#include <chrono>

#include "wait.h"
#include "x_windows.h"

namespace e2e {

namespace {

int refusals = 0;
int CountRefusal(Display*, XErrorEvent*) {
  ++refusals;
  return 0;
}

}  // namespace

bool RootChildrenRedirected(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window probe = XCreateWindow(display, DefaultRootWindow(display), -20, -20, 1, 1, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(display, probe);
  XSync(display, False);
  // An unviewable window is refused as well, so the probe has to be mapped before the question
  // means anything.
  WaitUntil(std::chrono::seconds(5), [&] { return WindowIsViewable(display, probe); });
  // BadMatch unless the window is redirected.
  XSync(display, False);
  // X errors arrive late: the sync above leaves earlier ones to the previous handler, and the sync
  // after the request brings in a BadMatch before the count is read.
  refusals = 0;
  const auto previous = XSetErrorHandler(CountRefusal);
  const Pixmap pixmap = XCompositeNameWindowPixmap(display, probe);
  XSync(display, False);
  const bool redirected = refusals == 0;
  if (redirected) XFreePixmap(display, pixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  XDestroyWindow(display, probe);
  XSync(display, False);
  return redirected;
}

}  // namespace e2e
