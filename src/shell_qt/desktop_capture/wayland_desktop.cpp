#include "shell_qt/desktop_capture/wayland_desktop.h"

#include "shell_qt/portal/screenshot.h"
#include "shell_qt/wayland/screencopy.h"

namespace glasslate {

namespace {

// Copying every output takes the compositor a frame or two; a compositor
// that has not answered by then is not going to.
constexpr int kScreencopyTimeoutMs = 3000;
// The portal may first ask the user, once, whether the program may read
// the screen: time for an answer.
constexpr int kPortalTimeoutMs = 60000;

}  // namespace

DesktopPicture ReadWaylandDesktop() {
  DesktopPicture picture = CaptureDesktopByScreencopy(kScreencopyTimeoutMs);
  if (!picture.unavailable) return picture;
  return TakePortalScreenshot(QDBusConnection::sessionBus(), kPortalTimeoutMs);
}

}  // namespace glasslate
