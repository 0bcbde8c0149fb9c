// What the program runs on, looked at once at start and handed to every
// piece that depends on it, so that no piece asks on its own (and none asks
// differently: the cases part exactly under XWayland).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace glasslate {

class X11Session;

enum class DisplaySystem {
  // An X server, the toolkit on it.
  X11,
  // A Wayland compositor, the toolkit's windows Wayland surfaces.
  Wayland,
  // A Wayland compositor, the toolkit on X11 through XWayland (the toolkit's
  // Wayland platform is not installed, or was not asked for).
  XWayland,
  // Neither (the toolkit's offscreen or minimal platform, as in tests).
  // Not "None": X11's headers take that name for a macro.
  NoDisplay,
};

class Session : public QObject {
  Q_OBJECT

 public:
  // A session as given, without an X server's side (a test's).
  explicit Session(DisplaySystem system = DisplaySystem::NoDisplay);
  // With `x11`, the X server's side where the toolkit is on X11.
  Session(DisplaySystem system, std::unique_ptr<X11Session> x11);
  ~Session() override;

  DisplaySystem displaySystem = DisplaySystem::NoDisplay;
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
  // Whether the screen is composited: a Wayland compositor always does;
  // on an X server, a compositing manager owns the screen's selection and
  // redirects its windows, followed as that changes (CompositorChanged).
  bool CompositorRuns() const;

  // The X server's side (the toolkit's connection, the extra connection and
  // the error handler, shared memory); null unless the toolkit is on X11.
  X11Session* X11() const { return x11_.get(); }

 signals:
  // Compositing started or resumed (true), stopped or suspended (false).
  void CompositorChanged(bool runs);

 private:
  std::unique_ptr<X11Session> x11_;
};

// Before the toolkit starts: the platforms it is to try where none was
// asked for ("wayland;xcb" in a Wayland session, whose socket the
// environment names, else "xcb").
const char* ToolkitPlatforms();

// Which system, from the toolkit's platform name, whether it holds a
// connection to an X server, and whether the environment names a Wayland
// socket (WAYLAND_DISPLAY).
DisplaySystem DisplaySystemOf(const QString& platformName, bool x11Connection, bool waylandSocketNamed);

// The session as the running toolkit sees it; called once, in main(), after
// the application object is made.
std::unique_ptr<Session> LookAtSession();

}  // namespace glasslate
