// The desktops the end-to-end tests can start, by the names
// GLASSLATE_E2E_DESKTOP and the desktop suites take: a window manager and,
// where one runs, a compositing manager, with what each does with a window.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

enum class WindowManagerKind { kOpenbox, kFluxbox, kMutter, kGnomeShell, kKwin, kXfwm4 };
// A compositing manager of its own, beside the window manager.
enum class CompositorKind { kNone, kXcompmgr, kPicomXrender, kPicomGlx };

struct Desktop {
  std::string name;
  WindowManagerKind windowManager = WindowManagerKind::kOpenbox;
  // Whether a window manager with a compositor built in (kwin, xfwm4) runs
  // it; mutter and gnome-shell always composite, openbox and fluxbox never.
  bool windowManagerCompositing = false;
  CompositorKind compositor = CompositorKind::kNone;
  // Whether it puts a frame around a client with a bounding shape: kwin and
  // xfwm4 leave such a client undecorated.
  bool framesShapedClients = true;
  // How far outside a window's frame its compositor draws the window's
  // shadow (mutter, gnome-shell, kwin, xfwm4's compositor); 0: none.
  int shadowReach = 0;
  // Whether the compositor draws an outline of its own (kwin): a line just
  // outside the frame, a darkening over the client's outermost pixels and
  // its rounded corners.
  bool drawsOutline = false;
};

// Its name, for test output.
inline void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

// True when something owns _NET_WM_CM_S<screen> on this desktop.
bool Composites(const Desktop& desktop);
// True for mutter, gnome-shell, kwin and xfwm4: they run on a session bus
// and stack an unmanaged window by rules of their own (mutter above every
// frame), so a test's backdrop is a managed desktop window there.
bool RunsMajorWindowManager(const Desktop& desktop);

// openbox, fluxbox, openbox+xcompmgr, fluxbox+xcompmgr.
const std::vector<Desktop>& ClassicDesktops();
// The desktops people run, on X11: mutter, gnome-shell, kwin with and
// without compositing, xfwm4 without and with its compositor, openbox +
// picom (xrender and glx back ends).
const std::vector<Desktop>& MajorDesktops();
// Any of the above by its name.
std::optional<Desktop> DesktopNamed(const std::string& name);
// The names of all of them, comma separated, for messages.
std::string DesktopNames();

}  // namespace e2e
