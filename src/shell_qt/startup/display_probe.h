// Whether the display the toolkit is about to connect to can be reached.
// The toolkit ends the process with an abort when its platform cannot
// connect; asked first, the program can say which display it could not
// reach and exit with status 1 instead.
#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace glasslate {

// Follows the toolkit's choice: the platforms of `-platform NAME` in
// `arguments`, else of QT_QPA_PLATFORM, tried in order ("wayland;xcb"); the
// X display of `-display NAME`, else DISPLAY; the Wayland socket of
// WAYLAND_DISPLAY. Nothing when one of them connects, or when a platform is
// one that needs no display or cannot be probed here (offscreen, vnc, ...):
// the toolkit then goes on as usual. Else one line per display tried, each
// naming it and why it could not be reached.
std::optional<std::string> UnreachableDisplays(const QStringList& arguments);

}  // namespace glasslate
