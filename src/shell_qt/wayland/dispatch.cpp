/*
 * Runs libwayland's prepare, flush, poll, read and dispatch steps by hand so that each poll is cut
 * off at one absolute deadline. DispatchUntil is the loop, and RoundtripUntil runs it with a sync
 * callback's answer as the condition. A successful wl_display_prepare_read must be matched by a
 * read or a cancel, so an exit from between the two cancels first.
 */
#include "shell_qt/wayland/dispatch.h"

#include <poll.h>
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <algorithm>
#include <cerrno>

namespace glasslate {

namespace {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Capped at 1 << 30 ms (about 12 days) to fit poll's int, and never negative, which poll would
  // take as no time limit.
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// Sends what is queued; a full socket is waited on, as the compositor may
// be slow to read.
bool Flush(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  while (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) return false;
    pollfd fd{wl_display_get_fd(display), POLLOUT, 0};
    const int left = MillisecondsLeft(deadline);
    if (left == 0 || poll(&fd, 1, left) <= 0) return false;
  }
  return true;
}

}  // namespace

WaylandWait DispatchUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline) {
  while (!done()) {
    // Events already read are dispatched before waiting for more.
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return WaylandWait::kConnectionLost;
      if (done()) return WaylandWait::kDone;
    }
    if (!Flush(display, deadline)) {
      wl_display_cancel_read(display);
      // With no display error set, a failed flush counts as a timeout only once the deadline has
      // passed; with time left it is reported as a lost connection.
      return wl_display_get_error(display) != 0 || MillisecondsLeft(deadline) > 0 ? WaylandWait::kConnectionLost
                                                                                  : WaylandWait::kTimedOut;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int left = MillisecondsLeft(deadline);
    const int ready = left == 0 ? 0 : poll(&fd, 1, left);
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return ready == 0 ? WaylandWait::kTimedOut : WaylandWait::kConnectionLost;
    }
    if (wl_display_read_events(display) < 0) return WaylandWait::kConnectionLost;
    if (wl_display_dispatch_pending(display) < 0) return WaylandWait::kConnectionLost;
  }
  return WaylandWait::kDone;
}

WaylandWait RoundtripUntil(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  bool answered = false;
  static const wl_callback_listener kListener = {
      [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; },
  };
  wl_callback* callback = wl_display_sync(display);
  if (callback == nullptr) return WaylandWait::kConnectionLost;
  wl_callback_add_listener(callback, &kListener, &answered);
  const WaylandWait result = DispatchUntil(
      display, [&] { return answered; }, deadline);
  // The listener writes to a local variable, so the callback is destroyed before returning, after
  // a timeout too, and a late answer finds no handler.
  wl_callback_destroy(callback);
  return result;
}

}  // namespace glasslate
