// A private X server (Xvfb, display chosen by the server) with a window
// manager (openbox unless told otherwise) and, if asked, a compositing
// manager, torn down with everything it started.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "process.h"

namespace e2e {

enum class WindowManagerKind { kOpenbox, kFluxbox };

struct XSessionOptions {
  int width = 1920;
  int height = 1080;
  int depth = 24;
  bool windowManager = true;
  WindowManagerKind windowManagerKind = WindowManagerKind::kOpenbox;
  // xcompmgr as compositing manager, once the window manager runs.
  bool compositor = false;
  // An rc.xml for openbox to use instead of its own; empty: its own.
  std::string windowManagerConfig;
  // The screen split into this many monitors side by side, of equal width
  // (RandR monitors, as `xrandr --setmonitor` makes them); 1: one monitor.
  int monitors = 1;
  // Folder for the server's and window manager's logs.
  std::string logDir = "/tmp";
};

// The desktop GLASSLATE_E2E_DESKTOP names: "openbox" (also when unset),
// "fluxbox", "openbox+xcompmgr" or "fluxbox+xcompmgr". Throws for any other.
void ApplyDesktopFromEnvironment(XSessionOptions& options);

class XSession {
 public:
  // Throws std::runtime_error (naming what is missing) when Xvfb or openbox
  // cannot be found or started: a missing desktop is a failure, never a skip.
  explicit XSession(const XSessionOptions& options = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // ":N", for DISPLAY.
  const std::string& DisplayName() const { return displayName_; }
  // The test's own connection.
  Display* Dpy() const { return display_; }
  Window Root() const;
  // Returns once the window manager has handled everything sent to it so
  // far. Openbox takes each click on a client window with a synchronous
  // grab and replays it, while key events go on unfrozen: without this, keys
  // typed right after a click can reach the program before the click.
  void SyncWithWindowManager();
  // Replaces the X resources on the root window (RESOURCE_MANAGER), as
  // xrdb does, e.g. "Xft.dpi:\t120\n".
  void SetResources(const std::string& resources);
  int Width() const { return options_.width; }
  int Height() const { return options_.height; }

 private:
  void StartServer();
  void SplitIntoMonitors();
  void StartWindowManager();
  bool WindowManagerAnnounced() const;
  void StartCompositor();

  XSessionOptions options_;
  std::string displayName_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  std::unique_ptr<Process> compositor_;
  Display* display_ = nullptr;
  Window probe_ = 0;  // unmapped; the window manager answers frame requests for it
};

}  // namespace e2e
