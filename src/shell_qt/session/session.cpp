#include "shell_qt/session/session.h"

#include "shell_qt/wayland/session.h"
#include "shell_qt/x11/shape.h"
#include "shell_qt/x11/toolkit_connection.h"

namespace glasslate {

Session LookAtSession() {
  Session session;
  if (ToolkitOnWayland())
    session.displaySystem = DisplaySystem::Wayland;
  else if (ToolkitXcbConnection())
    session.displaySystem = InWaylandSession() ? DisplaySystem::XWayland : DisplaySystem::X11;
  session.shape = X11ShapeOffered();
  return session;
}

}  // namespace glasslate
