#include "x_session.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <stdexcept>
#include <thread>

#include "wait.h"
#include "x_composite.h"

namespace e2e {

namespace {

// Windows vanish while tests look at them; an X error must never end the
// test program, so errors are only counted.
int CountingErrorHandler(Display*, XErrorEvent*) { return 0; }

std::string RequireProgram(const std::string& program, const std::string& package) {
  if (FindOnPath(program).empty())
    throw std::runtime_error(program + " is not installed (Debian package " + package +
                             "); the end-to-end tests need it");
  return program;
}

}  // namespace

void ApplyDesktop(XSessionOptions& options, const std::string& name) {
  const std::optional<Desktop> desktop = DesktopNamed(name);
  if (!desktop) throw std::runtime_error("unknown desktop '" + name + "' (" + DesktopNames() + ")");
  options.desktop = *desktop;
}

void ApplyDesktopFromEnvironment(XSessionOptions& options) {
  const char* value = std::getenv("GLASSLATE_E2E_DESKTOP");
  const std::string desktop = value && *value ? value : "openbox";
  try {
    ApplyDesktop(options, desktop);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("GLASSLATE_E2E_DESKTOP: ") + e.what());
  }
}

XSession::XSession(const XSessionOptions& options) : options_(options) {
  const auto start = std::chrono::steady_clock::now();
  XSetErrorHandler(CountingErrorHandler);
  try {
    if (NeedsPrivateFolder()) MakePrivateFolder();
    StartServer();
    if (options_.monitors > 1) SplitIntoMonitors();
    if (options_.windowManager) {
      StartBuses();
      StartWindowManager();
    }
    if (options_.windowManager && options_.desktop.compositor != CompositorKind::kNone) StartCompositor();
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    Shutdown();
    throw;
  }
  startTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

XSession::~XSession() { Shutdown(); }

void XSession::Shutdown() {
  if (display_ && probe_) XDestroyWindow(display_, probe_);
  probe_ = 0;
  compositor_.reset();
  windowManager_.reset();
  systemBus_.reset();
  sessionBus_.reset();
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  server_.reset();
  EndLeftovers();
}

Window XSession::Root() const { return DefaultRootWindow(display_); }

namespace {

// What /proc says of a process now: asleep or not, and its CPU time (ns).
struct ProcessActivity {
  bool asleep = false;
  uint64_t cpuNs = 0;
  bool operator==(const ProcessActivity&) const = default;
};

std::optional<ProcessActivity> ActivityOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  std::string line;
  ProcessActivity a;
  if (!std::getline(stat, line) || !(schedstat >> a.cpuNs)) return std::nullopt;
  // The state follows the command's closing parenthesis.
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
  a.asleep = line[close + 2] == 'S';
  return a;
}

}  // namespace

bool XSession::SyncWithWindowManager() {
  if (!windowManager_) {
    XSync(display_, False);
    return true;
  }
  if (options_.desktop.windowManager == WindowManagerKind::kFluxbox ||
      options_.desktop.windowManager == WindowManagerKind::kKwin) {
    // Fluxbox and kwin never answer a frame-extents request for a window
    // they do not manage: one counts as done once its main thread has
    // slept on its connection, using no CPU, across a few looks 2 ms apart.
    XSync(display_, False);
    std::optional<ProcessActivity> last;
    int quiet = 0;
    return WaitUntil(std::chrono::seconds(5), [&] {
      const std::optional<ProcessActivity> now = ActivityOf(windowManager_->Pid());
      quiet = now && now->asleep && now == last ? quiet + 1 : 0;
      last = now;
      return quiet >= 3;
    }, std::chrono::milliseconds(2));
  }
  if (!probe_) {
    probe_ = XCreateSimpleWindow(display_, Root(), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, probe_, PropertyChangeMask);
  }
  // The window manager sets _NET_FRAME_EXTENTS on request; it handles
  // requests in order, so once the property is back, earlier work is done.
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  XDeleteProperty(display_, probe_, extents);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = probe_;
  e.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(display_, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(display_, False);
  return WaitUntil(std::chrono::seconds(5), [&] {
    XEvent ev;
    while (XCheckTypedWindowEvent(display_, probe_, PropertyNotify, &ev))
      if (ev.xproperty.atom == extents && ev.xproperty.state == PropertyNewValue) return true;
    return false;
  }, std::chrono::milliseconds(2));
}

void XSession::SetResources(const std::string& resources) {
  XChangeProperty(display_, Root(), XInternAtom(display_, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  XSync(display_, False);
}

void XSession::StartServer() {
  const std::string xvfb = RequireProgram("Xvfb", "xvfb");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  ProcessOptions po;
  po.argv = {xvfb,      "-displayfd", std::to_string(fds[1]), "-screen", "0",
             std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x" +
                 std::to_string(options_.depth),
             "-noreset", "-nolisten", "tcp", "-ac",
             // On by default; named, as the compositing desktops need them
             // (GLX: Mesa's software GL).
             "+extension", "GLX", "+extension", "Composite"};
  po.inheritFd = fds[1];
  po.logPath = options_.logDir + "/xvfb.log";
  try {
    server_ = std::make_unique<Process>(po);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  close(fds[1]);

  // The server writes its display number once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || server_->Poll()) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200))) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n')
    throw std::runtime_error("Xvfb did not report its display (see " + po.logPath + ")");
  number.pop_back();
  displayName_ = ":" + number;
  display_ = XOpenDisplay(displayName_.c_str());
  if (!display_) throw std::runtime_error("cannot connect to Xvfb at " + displayName_);
}

void XSession::SplitIntoMonitors() {
  const std::string xrandr = RequireProgram("xrandr", "x11-xserver-utils");
  const int width = options_.width / options_.monitors;
  for (int i = 0; i < options_.monitors; ++i) {
    // WIDTH/mm x HEIGHT/mm + X + Y, at 96 pixels per inch; the first
    // monitor takes the screen's one output, the others none.
    const std::string geometry = std::to_string(width) + "/" + std::to_string(width * 254 / 960) + "x" +
                                 std::to_string(options_.height) + "/" + std::to_string(options_.height * 254 / 960) +
                                 "+" + std::to_string(i * width) + "+0";
    ProcessOptions po;
    po.argv = {xrandr, "--setmonitor", "monitor" + std::to_string(i), geometry, i == 0 ? "screen" : "none"};
    po.env["DISPLAY"] = displayName_;
    po.logPath = options_.logDir + "/xrandr.log";
    Process split(po);
    const std::optional<ExitStatus> status = split.WaitFor(std::chrono::seconds(20));
    if (!status || !status->exited || status->code != 0)
      throw std::runtime_error("xrandr could not make monitor " + std::to_string(i) + " (see " + po.logPath + ")");
  }
}

bool XSession::WindowManagerAnnounced() const {
  // Openbox owns WM_S<screen>; fluxbox only names its check window on the
  // root (_NET_SUPPORTING_WM_CHECK), once it manages the screen.
  const Atom selection = XInternAtom(display_, ("WM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
  if (XGetSelectionOwner(display_, selection) != None) return true;
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(display_, Root(), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                        &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return named;
}

void XSession::StartWindowManager() {
  const WindowManagerKind kind = options_.desktop.windowManager;
  if (kind != WindowManagerKind::kOpenbox && kind != WindowManagerKind::kFluxbox) {
    StartMajorWindowManager();
    return;
  }
  const bool fluxbox = kind == WindowManagerKind::kFluxbox;
  const std::string name = fluxbox ? "fluxbox" : "openbox";
  ProcessOptions po;
  if (fluxbox) {
    // Its settings go to a home of its own, in the log folder. The style's
    // wallpaper is left unset: fluxbox would hand it to fbsetbg, which
    // without a wallpaper program on the machine puts up a message window
    // over the middle of the screen.
    po.argv = {RequireProgram("fluxbox", "fluxbox")};
    po.env["HOME"] = options_.logDir;
    const std::string settings = options_.logDir + "/.fluxbox";
    std::filesystem::create_directories(settings);
    std::ofstream(settings + "/overlay") << "background: unset\n";
  } else {
    po.argv = {RequireProgram("openbox", "openbox"), "--sm-disable"};
    if (!options_.windowManagerConfig.empty())
      po.argv.insert(po.argv.end(), {"--config-file", options_.windowManagerConfig});
  }
  po.env["DISPLAY"] = displayName_;
  po.logPath = options_.logDir + "/" + name + ".log";
  windowManager_ = std::make_unique<Process>(po);
  const bool announced = WaitUntil(std::chrono::seconds(20), [&] {
    if (windowManager_->Poll()) return true;
    return WindowManagerAnnounced();
  });
  if (windowManager_->Poll() || !announced)
    throw std::runtime_error(name + " did not take over the display (see " + po.logPath + ")");
}

void XSession::StartCompositor() {
  ProcessOptions po;
  std::string name;
  switch (options_.desktop.compositor) {
    case CompositorKind::kXcompmgr:
      name = "xcompmgr";
      po.argv = {RequireProgram("xcompmgr", "xcompmgr")};
      break;
    case CompositorKind::kPicomXrender:
    case CompositorKind::kPicomGlx:
      // Its built-in settings (no shadows, no fading), whatever a picom.conf
      // on the machine says.
      name = "picom";
      po.argv = {RequireProgram("picom", "picom"), "--config", "/dev/null", "--backend",
                 options_.desktop.compositor == CompositorKind::kPicomGlx ? "glx" : "xrender"};
      po.env = DesktopEnvironment();
      break;
    case CompositorKind::kNone:
      return;
  }
  po.env["DISPLAY"] = displayName_;
  po.logPath = options_.logDir + "/" + name + ".log";
  compositor_ = std::make_unique<Process>(po);
  WaitUntilCompositing(name, *compositor_, po.logPath);
}

void XSession::WaitUntilCompositing(const std::string& name, Process& process, const std::string& logPath) {
  // A compositing manager announces itself by owning _NET_WM_CM_S<screen>.
  const Atom selection =
      XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
  const bool owned = WaitUntil(std::chrono::seconds(30), [&] {
    if (process.Poll()) return true;
    return XGetSelectionOwner(display_, selection) != None;
  });
  if (process.Poll())
    throw std::runtime_error(name + " ended before it took over compositing (see " + logPath + ")");
  if (!owned)
    throw std::runtime_error(name + " did not take over compositing: nothing owns _NET_WM_CM_S" +
                             std::to_string(DefaultScreen(display_)) + " after 30 s (see " + logPath + ")");
  // The selection can come first (picom redirects the screen a moment after
  // taking it): composited once new windows are redirected.
  if (options_.desktop.compositor == CompositorKind::kXcompmgr) return;
  const bool redirected = WaitUntil(std::chrono::seconds(30), [&] {
    return process.Poll() || RootChildrenRedirected(display_);
  }, std::chrono::milliseconds(50));
  if (process.Poll() || !redirected)
    throw std::runtime_error(name + " owns _NET_WM_CM_S0 but does not redirect the screen's windows (see " + logPath +
                             ")");
}

}  // namespace e2e
