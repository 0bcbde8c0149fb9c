/*
 * Answers from the environment and from Qt's platform name; an empty WAYLAND_DISPLAY counts as
 * unset.
 */
#include "shell_qt/wayland/session.h"

#include <QGuiApplication>

namespace glasslate {

bool InWaylandSession() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

bool ToolkitOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace glasslate
