#include "shell_qt/wayland_desktop.h"

#include "shell_qt/wayland_screencopy.h"

namespace glasslate {

namespace {

// Copying every output takes the compositor a frame or two; a compositor
// that has not answered by then is not going to.
constexpr int kScreencopyTimeoutMs = 3000;

}  // namespace

DesktopPicture ReadWaylandDesktop() { return CaptureDesktopByScreencopy(kScreencopyTimeoutMs); }

}  // namespace glasslate
