/*
 * Keeps one extra Xlib connection beside the toolkit's and counts the errors on it. The connection
 * is opened either on another thread or on first use, and Extra() is where both ways end: it
 * collects the result and registers the display with the process-wide error handler. An ErrorTrap
 * compares that display's error count before and after a stretch of requests. The handler's list
 * of displays is shared by all sessions and guarded by its mutex.
 */
#include "shell_qt/x11/session.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "shell_qt/x11/compositor_watch.h"

// Xlib's macros clash with the toolkit's names: it comes last.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace glasslate {

namespace {

// The one handler of Xlib's errors, for every extra connection open.
struct ErrorHandling {
  std::mutex mutex;
  XErrorHandler previous = nullptr;
  struct Counted {
    Display* display;
    uint64_t errors;
  };
  std::vector<Counted> displays;
};

ErrorHandling& Handling() {
  static ErrorHandling handling;
  return handling;
}

int CountError(Display* display, XErrorEvent* event) {
  ErrorHandling& h = Handling();
  XErrorHandler previous = nullptr;
  {
    std::lock_guard lock(h.mutex);
    for (ErrorHandling::Counted& counted : h.displays)
      if (counted.display == display) {
        ++counted.errors;
        return 0;
      }
    previous = h.previous;
  }
  // Called with the mutex released, so an earlier handler that leads back into this code cannot
  // deadlock.
  return previous ? previous(display, event) : 0;
}

void CountErrorsOn(Display* display) {
  ErrorHandling& h = Handling();
  std::lock_guard lock(h.mutex);
  // Installed for the first display only: a second call would return CountError itself as the
  // previous handler, which would then call itself without end.
  if (h.displays.empty()) h.previous = XSetErrorHandler(&CountError);
  h.displays.push_back({display, 0});
}

void StopCountingOn(Display* display) {
  ErrorHandling& h = Handling();
  std::lock_guard lock(h.mutex);
  // A display that was opened but never collected through Extra() is not in the list; the handler
  // must then stay as it is.
  if (std::erase_if(h.displays, [display](const ErrorHandling::Counted& c) { return c.display == display; }) == 0)
    return;
  if (h.displays.empty()) XSetErrorHandler(h.previous);
}

uint64_t ErrorsOn(Display* display) {
  ErrorHandling& h = Handling();
  std::lock_guard lock(h.mutex);
  for (const ErrorHandling::Counted& counted : h.displays)
    if (counted.display == display) return counted.errors;
  return 0;
}

bool Offers(xcb_connection_t* connection, xcb_extension_t* extension) {
  if (!connection) return false;
  const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, extension);
  return reply && reply->present;
}

}  // namespace

X11Session::X11Session(xcb_connection_t* toolkit, Display* toolkitDisplay)
    : toolkit_(toolkit), toolkitDisplay_(toolkitDisplay) {}

// The watch goes first, as its callback uses this session. An opening under way is waited for, so
// that its connection gets closed too. Counting stops last because XCloseDisplay still syncs and
// can deliver errors; after it the pointer serves only as a key.
X11Session::~X11Session() {
  compositor_.reset();
  if (opening_.valid()) extra_ = opening_.get();
  if (!extra_) return;
  XCloseDisplay(extra_);
  StopCountingOn(extra_);
}

bool X11Session::Shape() {
  // Known to the toolkit's connection already: the toolkit asked at start.
  if (toolkit_) return Offers(toolkit_, &xcb_shape_id);
  Display* extra = Extra();
  return extra && Offers(XGetXCBConnection(extra), &xcb_shape_id);
}

bool X11Session::SharedMemory() {
  if (toolkit_) return Offers(toolkit_, &xcb_shm_id);
  Display* extra = Extra();
  return extra && Offers(XGetXCBConnection(extra), &xcb_shm_id);
}

void X11Session::OpenInBackground() {
  if (extraTried_ || !toolkit_) return;
  // Set before the thread starts, so that Extra() waits for this opening and does not start a
  // second one.
  extraTried_ = true;
  // The toolkit has made Xlib thread-safe (XInitThreads) before any window.
  opening_ = std::async(std::launch::async, [] { return XOpenDisplay(nullptr); });
}

Display* X11Session::Extra() {
  if (!extraTried_) {
    extraTried_ = true;
    extra_ = XOpenDisplay(nullptr);
    if (extra_) CountErrorsOn(extra_);
  }
  // The future is valid until get() is called, so this runs once. A failed opening is remembered
  // as null and not tried again.
  if (opening_.valid()) {
    extra_ = opening_.get();
    if (extra_) CountErrorsOn(extra_);
  }
  return extra_;
}

bool X11Session::CompositorRuns() {
  WatchCompositor();
  return compositor_ && compositor_->Runs();
}

void X11Session::WatchCompositor() {
  if (compositor_ || !toolkit_) return;
  compositor_ = std::make_unique<X11CompositorWatch>(toolkit_, toolkitDisplay_, [this](bool runs) {
    if (compositorChanged_) compositorChanged_(runs);
  });
}

X11Session::ErrorTrap::ErrorTrap(X11Session& session) : display_(session.Extra()) {
  if (!display_) return;
  // Brings in the errors of earlier requests before the count is taken: with 2 errors so far the
  // trap starts at 2, and one refused request makes it 3, which is a failure.
  XSync(display_, False);
  errorsBefore_ = ErrorsOn(display_);
}

X11Session::ErrorTrap::~ErrorTrap() = default;

bool X11Session::ErrorTrap::Failed() {
  if (!display_) return true;
  XSync(display_, False);
  return ErrorsOn(display_) != errorsBefore_;
}

}  // namespace glasslate
