// Where a top-level client window is on the X server right now, asked of
// the server rather than taken from the toolkit's last report: a move by
// another client is reported to the toolkit late, and not at all where the
// window manager moves its frame without telling the client.
#pragma once

#include <optional>

namespace glasslate {

class X11Session;

struct X11ClientPlace {
  // The client area in root coordinates.
  int x = 0, y = 0, width = 0, height = 0;
  // A window manager redirects the configure requests of top-levels: a
  // place this program asked for takes effect only once it has handled it.
  // Without one, the server has applied every request sent before the ask.
  bool redirected = false;
};

// In one round trip on the toolkit's connection, after every request sent
// on it so far; empty when there is none or the window is gone.
std::optional<X11ClientPlace> ClientPlaceOnServer(X11Session& session, unsigned long window);

}  // namespace glasslate
