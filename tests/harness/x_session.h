// A private X server (Xvfb, display chosen by the server) with a desktop:
// a window manager (openbox unless told otherwise) and, where the desktop
// has one, a compositing manager, with the buses the desktop talks on; torn
// down with everything it started.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "desktops.h"
#include "private_bus.h"
#include "process.h"

namespace e2e {

struct XSessionOptions {
  int width = 1920;
  int height = 1080;
  int depth = 24;
  bool windowManager = true;
  // The window manager and compositing manager (see desktops.h); openbox
  // alone unless told otherwise.
  Desktop desktop{"openbox"};
  // An rc.xml for openbox to use instead of its own; empty: its own.
  std::string windowManagerConfig;
  // The screen split into this many monitors side by side, of equal width
  // (RandR monitors, as `xrandr --setmonitor` makes them); 1: one monitor.
  int monitors = 1;
  // Folder for the server's and window manager's logs.
  std::string logDir = "/tmp";
};

// The desktop `name` names (see desktops.h); throws for an unknown name.
void ApplyDesktop(XSessionOptions& options, const std::string& name);
// The desktop GLASSLATE_E2E_DESKTOP names; openbox when unset.
void ApplyDesktopFromEnvironment(XSessionOptions& options);

class XSession {
 public:
  // Throws std::runtime_error (naming what is missing or did not come up)
  // when Xvfb or a part of the desktop cannot be found or started, or does
  // not manage windows (and, where it should, composite) in time: a missing
  // desktop is a failure, never a skip.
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
  // False when the window manager did not answer in time.
  bool SyncWithWindowManager();
  // Replaces the X resources on the root window (RESOURCE_MANAGER), as
  // xrdb does, e.g. "Xft.dpi:\t120\n".
  void SetResources(const std::string& resources);
  int Width() const { return options_.width; }
  int Height() const { return options_.height; }
  const Desktop& DesktopRunning() const { return options_.desktop; }
  // The desktop's session bus ("unix:path=..."), for programs started on
  // it; empty on the desktops that run without one (openbox, fluxbox).
  std::string SessionBusAddress() const;
  // From the server's start until the desktop managed windows (and
  // composited, where it does).
  std::chrono::milliseconds StartTime() const { return startTime_; }
  // The environment entry every process of the desktop carries.
  const std::string& ProcessMark() const { return processMark_; }

 private:
  void Shutdown();
  void StartServer();
  void SplitIntoMonitors();
  void StartWindowManager();
  bool WindowManagerAnnounced() const;
  void StartCompositor();
  // The desktops people run (x_session_desktop.cpp).
  bool NeedsPrivateFolder() const;
  void MakePrivateFolder();
  std::map<std::string, std::string> DesktopEnvironment() const;
  void StartBuses();
  void StartMajorWindowManager();
  void WaitUntilManaging(const std::string& name, Process& process, const std::string& logPath,
                         uintmax_t logStart);
  void WaitUntilCompositing(const std::string& name, Process& process, const std::string& logPath);
  void EndLeftovers();

  XSessionOptions options_;
  std::string displayName_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  std::unique_ptr<Process> compositor_;
  Display* display_ = nullptr;
  Window probe_ = 0;  // unmapped; the window manager answers frame requests for it
  // Home, settings, runtime folder and bus sockets of the desktop's own.
  std::filesystem::path privateFolder_;
  std::string processMark_;
  std::unique_ptr<PrivateBus> sessionBus_;
  std::unique_ptr<PrivateBus> systemBus_;
  std::chrono::milliseconds startTime_{0};
};

}  // namespace e2e
