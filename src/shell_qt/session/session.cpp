#include "shell_qt/session/session.h"

#include <QGuiApplication>

#include "shell_qt/x11/session.h"
#include "shell_qt/x11/toolkit_connection.h"

namespace glasslate {

Session::Session(DisplaySystem system) : displaySystem(system) {}

Session::Session(DisplaySystem system, std::unique_ptr<X11Session> x11)
    : displaySystem(system), x11_(std::move(x11)) {
  if (!x11_) return;
  shape = x11_->Shape();
  sharedMemory = x11_->SharedMemory();
  // Followed from the first look on (after the first frame, or at the
  // first ask).
  x11_->OnCompositorChange([this](bool runs) { emit CompositorChanged(runs); });
}

Session::~Session() = default;

bool Session::CompositorRuns() const {
  if (x11_) return x11_->CompositorRuns();
  return displaySystem == DisplaySystem::Wayland;
}

const char* ToolkitPlatforms() { return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb"; }

DisplaySystem DisplaySystemOf(const QString& platformName, bool x11Connection, bool waylandSocketNamed) {
  if (platformName.startsWith(QLatin1String("wayland"))) return DisplaySystem::Wayland;
  // The offscreen platform offers the X11 interface too, but without a
  // connection: the connection is what says the toolkit is on X11.
  if (!x11Connection) return DisplaySystem::NoDisplay;
  // XWayland's socket is a Wayland session's: the toolkit runs on X11 in it.
  return waylandSocketNamed ? DisplaySystem::XWayland : DisplaySystem::X11;
}

std::unique_ptr<Session> LookAtSession() {
  xcb_connection_t* toolkit = ToolkitXcbConnection();
  const DisplaySystem system = DisplaySystemOf(QGuiApplication::platformName(), toolkit != nullptr,
                                               !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
  if (system != DisplaySystem::X11 && system != DisplaySystem::XWayland) return std::make_unique<Session>(system);
  return std::make_unique<Session>(system, std::make_unique<X11Session>(toolkit, ToolkitXDisplay()));
}

}  // namespace glasslate
