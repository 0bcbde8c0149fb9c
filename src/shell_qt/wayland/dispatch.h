// Waiting on a Wayland connection with a deadline: libwayland's own
// roundtrip and dispatch block for as long as the compositor stays silent.
#pragma once

#include <chrono>
#include <functional>

struct wl_display;

namespace glasslate {

enum class WaylandWait { kDone, kTimedOut, kConnectionLost };

// Dispatches the connection's events until `done` holds, the deadline
// passes or the connection fails (wl_display_get_error then says why).
WaylandWait DispatchUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline);

// A roundtrip: every event the compositor sent in answer to the requests
// made so far has been dispatched.
WaylandWait RoundtripUntil(wl_display* display, std::chrono::steady_clock::time_point deadline);

}  // namespace glasslate
