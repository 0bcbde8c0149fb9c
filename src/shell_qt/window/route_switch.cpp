/*
 * Each compositor change queues one zero-delay look, which compares the session's route with the
 * one shown and then stays, waits or rebuilds.
 */
#include "shell_qt/window/route_switch.h"

#include <QTimer>

#include "shell_qt/session/session.h"

namespace glasslate {

RouteStep NextRouteStep(OverlayRoute shown, OverlayRoute wanted, bool busy) {
  if (shown == wanted) return RouteStep::kStay;
  return busy ? RouteStep::kWait : RouteStep::kRebuild;
}

RouteSwitch::RouteSwitch(const Session& session, OverlayRoute shown, std::function<bool()> busy,
                         std::function<void()> rebuild)
    : session_(session), shown_(shown), busy_(std::move(busy)), rebuild_(std::move(rebuild)) {
  connect(&session_, &Session::CompositorChanged, this, [this](bool) { CheckSoon(); });
}

void RouteSwitch::CheckSoon() {
  if (queued_) return;
  queued_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the look, so a change signalled while it runs can queue another.
    queued_ = false;
    Check();
  });
}

void RouteSwitch::Check() {
  // The state as it is now, not as each change said.
  const OverlayRoute wanted = ChooseOverlayRoute(session_);
  const RouteStep step = NextRouteStep(shown_, wanted, busy_());
  waiting_ = step == RouteStep::kWait;
  if (step != RouteStep::kRebuild) return;
  // Set before the rebuild, so a look made during it compares with the new route.
  shown_ = wanted;
  rebuild_();
}

}  // namespace glasslate
