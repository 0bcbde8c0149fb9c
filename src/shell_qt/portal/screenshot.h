// The desktop read through the desktop portal's Screenshot request, the
// way a program reads it on a Wayland session (GNOME, KDE), where no
// program may read other windows' pixels directly.
#pragma once

#include <QDBusConnection>

#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

// Asks the portal on `bus` (normally the session bus) for a picture of the
// whole desktop, without its dialog, and waits at most `timeoutMs` for the
// answer. The wait runs a local event loop, so the program's windows keep
// painting meanwhile; user input waits until it is over. On timeout the
// request is closed. Never throws:
// anything that goes wrong comes back as a null image and an error text.
DesktopPicture TakePortalScreenshot(QDBusConnection bus, int timeoutMs);

}  // namespace glasslate
