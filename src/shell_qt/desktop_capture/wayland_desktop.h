// The desktop of a Wayland session in one picture. A Wayland client cannot
// read other windows' pixels; the compositor hands the whole desktop over
// on request, in one of two ways.
#pragma once

#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

// Through the compositor's screencopy where it offers it (the wlroots
// compositors: no prompt, every output), otherwise through the desktop
// portal's Screenshot request (GNOME, KDE: the user may be asked once).
DesktopPicture ReadWaylandDesktop();

}  // namespace glasslate
