// Follows a compositing manager that starts or stops while the program
// runs: when the see-through route the session now calls for is not the
// one the window shows, the window is made anew for it. The look waits for
// the event loop, so a manager that starts and stops again meanwhile costs
// nothing; and it waits while the window cannot be made anew (a handler
// of the form running, a capture covering the desktop, a message box
// open), to be looked at again when that ends.
#pragma once

#include <QObject>
#include <functional>

#include "shell_qt/see_through/make_overlay_surface.h"

namespace glasslate {

class Session;

enum class RouteStep {
  kStay,     // the window shows the route called for
  kWait,     // another route is called for, but not now
  kRebuild,  // the window is to be made anew for the route called for
};

// For a window that shows `shown` where `wanted` is called for; `busy`:
// the window cannot be made anew now.
RouteStep NextRouteStep(OverlayRoute shown, OverlayRoute wanted, bool busy);

class RouteSwitch : public QObject {
 public:
  // `shown`: the route of the window's surface; `busy`: whether the window
  // cannot be made anew now; `rebuild`: makes it anew, for the session's
  // route as it then stands.
  RouteSwitch(const Session& session, OverlayRoute shown, std::function<bool()> busy,
              std::function<void()> rebuild);

  // Looks once the event loop gets to it, however often asked until then.
  void CheckSoon();
  // The same, if the last look waited.
  void CheckSoonIfWaiting() {
    if (waiting_) CheckSoon();
  }
  OverlayRoute Shown() const { return shown_; }

 private:
  void Check();

  const Session& session_;
  OverlayRoute shown_;
  std::function<bool()> busy_;
  std::function<void()> rebuild_;
  bool queued_ = false;
  bool waiting_ = false;
};

}  // namespace glasslate
