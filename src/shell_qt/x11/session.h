// The program's side of an X server: the toolkit's connection, the one
// extra connection of our own, the one handler of Xlib's errors, and
// whether the screen is composited.
//
// The extra connection serves waiting on the window manager and reading
// the desktop. Opening one costs more than either, and far more while the
// server is busy with the window manager's work, as it is on entering
// capture: it is opened ahead of need and kept.
//
// Xlib's error handler is process-wide; it is set once, while an extra
// connection is open, and errors on those connections only count for the
// traps that ask (a window already gone, a read the server refuses). Errors
// on any other connection go to the handler found before.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace glasslate {

class X11CompositorWatch;

class X11Session {
 public:
  // On the toolkit's connection (both null: no toolkit on X11, only the
  // extra connection to the default display, opened when first asked for).
  X11Session(xcb_connection_t* toolkit, Display* toolkitDisplay);
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // The toolkit's own connection, for the pieces that talk to the server
  // past the toolkit; null without one.
  xcb_connection_t* Toolkit() const { return toolkit_; }
  Display* ToolkitDisplay() const { return toolkitDisplay_; }
  // The server offers the shape extension, and shared-memory images: as the
  // toolkit's connection learnt at start (no round trip), or the extra
  // connection without one.
  bool Shape();
  bool SharedMemory();

  // Starts opening the extra connection on another thread (once; only
  // beside the toolkit's, which has made Xlib thread-safe).
  void OpenInBackground();
  // The extra connection; null when the display cannot be opened. Opens it
  // now if that has not been started, or waits for the opening under way.
  Display* Extra();

  // Whether the default screen is composited (x11/compositor_watch.h). Looked at
  // when first asked (or at WatchCompositor), then followed as it changes.
  bool CompositorRuns();
  // Starts following the compositing manager (once; only beside the
  // toolkit's connection). Not at start: the look costs round trips.
  void WatchCompositor();
  // Called with the new state each time it changes.
  void OnCompositorChange(std::function<void(bool)> changed) { compositorChanged_ = std::move(changed); }

  // While one lives, tells whether requests on the extra connection failed.
  class ErrorTrap {
   public:
    explicit ErrorTrap(X11Session& session);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Whether any request so far failed (waits for the server's answers).
    bool Failed();

   private:
    Display* display_;
    uint64_t errorsBefore_ = 0;
  };

 private:
  xcb_connection_t* toolkit_;
  Display* toolkitDisplay_;
  Display* extra_ = nullptr;
  bool extraTried_ = false;
  std::future<Display*> opening_;
  std::unique_ptr<X11CompositorWatch> compositor_;
  std::function<void(bool)> compositorChanged_;
};

}  // namespace glasslate
