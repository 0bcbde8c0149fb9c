// What the program runs on, looked at once at start and handed to every
// piece that depends on it, so that no piece asks on its own (and none asks
// differently: the cases part exactly under XWayland).
#pragma once

namespace glasslate {

enum class DisplaySystem {
  // An X server, the toolkit on it.
  X11,
  // A Wayland compositor, the toolkit's windows Wayland surfaces.
  Wayland,
  // A Wayland compositor, the toolkit on X11 through XWayland (the toolkit's
  // Wayland platform is not installed, or was not asked for).
  XWayland,
  // Neither (the toolkit's offscreen or minimal platform, as in tests).
  None,
};

struct Session {
  DisplaySystem displaySystem = DisplaySystem::None;
  // The X server offers the shape extension.
  bool shape = false;
  // The X server offers shared-memory images (MIT-SHM).
  bool sharedMemory = false;

  // The toolkit's windows are X11 windows: on an X server or XWayland.
  bool ToolkitOnX11() const {
    return displaySystem == DisplaySystem::X11 || displaySystem == DisplaySystem::XWayland;
  }
  // The compositor places the toolkit's windows and takes no shape from
  // them, only an input region.
  bool ToolkitOnWayland() const { return displaySystem == DisplaySystem::Wayland; }
  // The desktop belongs to a Wayland compositor, whichever protocol the
  // toolkit speaks to it: no client reads its pixels from an X root.
  bool WaylandDesktop() const {
    return displaySystem == DisplaySystem::Wayland || displaySystem == DisplaySystem::XWayland;
  }
};

// The session as the running toolkit sees it; called once, in main(), after
// the application object is made.
Session LookAtSession();

}  // namespace glasslate
