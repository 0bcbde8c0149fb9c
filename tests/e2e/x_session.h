// A private X server (Xvfb, display chosen by the server) with openbox as
// window manager, torn down with everything it started.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "process.h"

namespace e2e {

struct XSessionOptions {
  int width = 1920;
  int height = 1080;
  int depth = 24;
  bool windowManager = true;
  // An rc.xml for openbox to use instead of its own; empty: its own.
  std::string windowManagerConfig;
  // Folder for the server's and window manager's logs.
  std::string logDir = "/tmp";
};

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
  void StartWindowManager();

  XSessionOptions options_;
  std::string displayName_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  Display* display_ = nullptr;
  Window probe_ = 0;  // unmapped; the window manager answers frame requests for it
};

}  // namespace e2e
