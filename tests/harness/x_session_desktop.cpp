// The parts of XSession that start the desktops people run: mutter,
// gnome-shell, kwin and xfwm4 each on a session bus of its own, with a home
// and runtime folder of its own, and picom beside openbox.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "process_sweep.h"
#include "wait.h"
#include "x_session.h"

namespace e2e {

namespace {

constexpr auto kComeUpTimeout = std::chrono::seconds(30);

struct WindowManagerCommand {
  std::string name;     // for messages and the log's file name
  std::string package;  // the Debian package that brings it
  std::vector<std::string> argv;
};

WindowManagerCommand CommandFor(const Desktop& desktop) {
  switch (desktop.windowManager) {
    case WindowManagerKind::kMutter:
      return {"mutter", "mutter", {"mutter", "--x11", "--replace"}};
    case WindowManagerKind::kGnomeShell:
      return {"gnome-shell", "gnome-shell", {"gnome-shell", "--x11", "--replace"}};
    case WindowManagerKind::kKwin:
      return {"kwin_x11", "kwin-x11", {"kwin_x11", "--replace"}};
    case WindowManagerKind::kXfwm4:
      return {"xfwm4",
              "xfwm4",
              {"xfwm4", "--replace", desktop.windowManagerCompositing ? "--compositor=on" : "--compositor=off"}};
    case WindowManagerKind::kOpenbox:
    case WindowManagerKind::kFluxbox:
      break;
  }
  throw std::logic_error("not one of the desktops started here");
}

}  // namespace

std::string XSession::SessionBusAddress() const { return sessionBus_ ? sessionBus_->Address() : std::string(); }

bool XSession::NeedsPrivateFolder() const {
  return options_.windowManager && (RunsMajorWindowManager(options_.desktop) ||
                                    options_.desktop.compositor == CompositorKind::kPicomXrender ||
                                    options_.desktop.compositor == CompositorKind::kPicomGlx);
}

void XSession::MakePrivateFolder() {
  // In /tmp, not the log folder: a bus socket's path must stay short.
  std::string pattern = (std::filesystem::temp_directory_path() / "glasslate-desktop-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make the desktop's folder in /tmp");
  privateFolder_ = pattern;
  for (const char* sub : {"home", "config", "cache", "data", "runtime"})
    std::filesystem::create_directories(privateFolder_ / sub);
  chmod((privateFolder_ / "runtime").c_str(), 0700);
  processMark_ = "GLASSLATE_TEST_DESKTOP=" + privateFolder_.string();
}

std::map<std::string, std::string> XSession::DesktopEnvironment() const {
  std::map<std::string, std::string> env = {
      {"DISPLAY", displayName_},
      {"HOME", (privateFolder_ / "home").string()},
      {"XDG_CONFIG_HOME", (privateFolder_ / "config").string()},
      {"XDG_CACHE_HOME", (privateFolder_ / "cache").string()},
      {"XDG_DATA_HOME", (privateFolder_ / "data").string()},
      {"XDG_RUNTIME_DIR", (privateFolder_ / "runtime").string()},
      {"XDG_SESSION_TYPE", "x11"},
      {"WAYLAND_DISPLAY", ""},
      {"QT_QPA_PLATFORM", "xcb"},
      // No accessibility bus: nothing here reads it, and its launcher would
      // be one more process to end.
      {"NO_AT_BRIDGE", "1"},
      {"GTK_A11Y", "none"},
      {"LC_ALL", "C.UTF-8"},
  };
  const size_t eq = processMark_.find('=');
  if (eq != std::string::npos) env[processMark_.substr(0, eq)] = processMark_.substr(eq + 1);
  if (sessionBus_) env["DBUS_SESSION_BUS_ADDRESS"] = sessionBus_->Address();
  if (systemBus_) env["DBUS_SYSTEM_BUS_ADDRESS"] = systemBus_->Address();
  return env;
}

void XSession::StartBuses() {
  if (!RunsMajorWindowManager(options_.desktop)) return;
  // Started before the buses know their own addresses: the services they
  // start (xfconfd, kglobalaccel) get the desktop's folders and mark.
  std::map<std::string, std::string> env = DesktopEnvironment();
  const std::string session = (privateFolder_ / "runtime" / "bus").string();
  env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + session;
  sessionBus_ = std::make_unique<PrivateBus>(session, options_.logDir + "/session-bus.log", env);
  // gnome-shell looks the login manager up on the system bus and gives up
  // without one; a bus of its own, with nothing on it, is enough.
  if (options_.desktop.windowManager == WindowManagerKind::kGnomeShell) {
    const std::string system = (privateFolder_ / "runtime" / "system-bus").string();
    systemBus_ = std::make_unique<PrivateBus>(system, options_.logDir + "/system-bus.log", env);
  }
}

void XSession::StartMajorWindowManager() {
  const WindowManagerCommand command = CommandFor(options_.desktop);
  if (FindOnPath(command.argv[0]).empty())
    throw std::runtime_error(command.argv[0] + " is not installed (Debian package " + command.package +
                             "); the " + options_.desktop.name + " desktop needs it");
  ProcessOptions po;
  po.argv = command.argv;
  po.env = DesktopEnvironment();
  if (options_.desktop.windowManager == WindowManagerKind::kKwin)
    // OpenGL compositing (on llvmpipe), or none at all.
    po.env["KWIN_COMPOSE"] = options_.desktop.windowManagerCompositing ? "O2" : "N";
  po.logPath = options_.logDir + "/" + command.name + ".log";
  // The log is appended to: only what this start writes counts.
  std::error_code noLog;
  const uintmax_t logStart = std::filesystem::file_size(po.logPath, noLog);
  windowManager_ = std::make_unique<Process>(po);
  WaitUntilManaging(command.name, *windowManager_, po.logPath, noLog ? 0 : logStart);
  if (Composites(options_.desktop) && options_.desktop.compositor == CompositorKind::kNone)
    WaitUntilCompositing(command.name, *windowManager_, po.logPath);
}

void XSession::WaitUntilManaging(const std::string& name, Process& process, const std::string& logPath,
                                 uintmax_t logStart) {
  // A window manager manages windows once it reparents a new top-level
  // into a frame of its own.
  constexpr unsigned long kProbeColour = 0x5A3C1E;
  const Window probe = XCreateSimpleWindow(display_, Root(), 200, 200, 200, 100, 0, 0, kProbeColour);
  XStoreName(display_, probe, "desktop probe");
  XMapWindow(display_, probe);
  XSync(display_, False);
  const bool managed = WaitUntil(kComeUpTimeout, [&] {
    if (process.Poll()) return true;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, probe, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
  });
  // gnome-shell opens on its overview, where windows show only as small
  // pictures of themselves, once it has started (it says so in its log):
  // Escape leaves it, as a user would; pressed again until the window
  // shows at its place, as the first presses can come before the overview
  // takes keys.
  bool started = true, shown = true;
  if (managed && !process.Poll() && options_.desktop.windowManager == WindowManagerKind::kGnomeShell) {
    started = WaitUntil(kComeUpTimeout, [&] {
      std::ifstream log(logPath);
      log.seekg(static_cast<std::streamoff>(logStart));
      const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      return process.Poll() || text.find("GNOME Shell started at") != std::string::npos;
    });
    const KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
    auto lastPress = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    shown = started && WaitUntil(kComeUpTimeout, [&] {
      if (process.Poll()) return true;
      Window child = 0;
      int x = 0, y = 0;
      XTranslateCoordinates(display_, probe, Root(), 100, 50, &x, &y, &child);
      XImage* image = XGetImage(display_, Root(), x, y, 1, 1, AllPlanes, ZPixmap);
      const bool there = image && (XGetPixel(image, 0, 0) & 0xFFFFFF) == kProbeColour;
      if (image) XDestroyImage(image);
      if (!there && std::chrono::steady_clock::now() - lastPress > std::chrono::milliseconds(500)) {
        XTestFakeKeyEvent(display_, escape, True, CurrentTime);
        XTestFakeKeyEvent(display_, escape, False, CurrentTime);
        XSync(display_, False);
        lastPress = std::chrono::steady_clock::now();
      }
      return there;
    }, std::chrono::milliseconds(50));
  }
  XDestroyWindow(display_, probe);
  XSync(display_, False);
  if (process.Poll()) {
    const ExitStatus status = *process.Poll();
    throw std::runtime_error(name + (status.exited ? " exited with code " : " was killed by signal ") +
                             std::to_string(status.code) + " before it managed a window (see " + logPath + ")");
  }
  if (!managed)
    throw std::runtime_error(name + " did not manage a new window (no frame after " +
                             std::to_string(kComeUpTimeout.count()) + " s; see " + logPath + ")");
  if (!started)
    throw std::runtime_error(name + " did not finish starting: no \"GNOME Shell started\" in its log after " +
                             std::to_string(kComeUpTimeout.count()) + " s (see " + logPath + ")");
  if (!shown)
    throw std::runtime_error(name + " did not leave its overview: a new window is not on the screen at its place after " +
                             std::to_string(kComeUpTimeout.count()) + " s of Escape presses (see " + logPath + ")");
}

void XSession::EndLeftovers() {
  if (processMark_.empty()) return;
  const std::vector<FoundProcess> left = KillProcessesWithEnvironmentEntry(processMark_, std::chrono::seconds(5));
  if (!left.empty()) {
    std::string names;
    for (const FoundProcess& p : left) names += " " + p.command + " (" + std::to_string(p.pid) + ")";
    std::cerr << "the " << options_.desktop.name << " desktop left processes behind, now ended:" << names << "\n";
  }
  std::error_code ignored;
  std::filesystem::remove_all(privateFolder_, ignored);
  processMark_.clear();
}

}  // namespace e2e
