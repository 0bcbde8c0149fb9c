// The whole desktop of a wlroots compositor (sway and its kin) read through
// its screencopy protocol: every output, without the pointer, with no prompt.
#pragma once

#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

// Opens a Wayland connection of its own (WAYLAND_DISPLAY, whichever Qt
// platform the program runs on), copies every output and lays them out as
// the compositor does: (0, 0) is the top-left of the outputs' bounding box.
// Gives up after `timeoutMs` milliseconds; never blocks longer than that.
DesktopPicture CaptureDesktopByScreencopy(int timeoutMs);

}  // namespace glasslate
