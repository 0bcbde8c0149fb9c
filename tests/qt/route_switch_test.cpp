// When the window is made anew for a compositing manager that started or
// stopped: only for another route, not while it cannot be, once however
// many changes came before the event loop got to them, and for the route
// the session calls for then.
#include "shell_qt/window/route_switch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "shell_qt/session/session.h"

namespace glasslate {
namespace {

const char* NameOf(RouteStep step) {
  switch (step) {
    case RouteStep::kStay: return "stay";
    case RouteStep::kWait: return "wait";
    case RouteStep::kRebuild: return "rebuild";
  }
  return "?";
}

TEST(RouteSwitchTest, AnotherRouteRebuildsUnlessBusy) {
  struct Case {
    OverlayRoute shown, wanted;
    bool busy;
    RouteStep step;
  };
  using R = OverlayRoute;
  const Case cases[] = {
      {R::kX11DrawingWindow, R::kX11DrawingWindow, false, RouteStep::kStay},
      {R::kX11DrawingWindow, R::kX11DrawingWindow, true, RouteStep::kStay},
      {R::kX11Translucent, R::kX11Translucent, false, RouteStep::kStay},
      {R::kX11DrawingWindow, R::kX11Translucent, false, RouteStep::kRebuild},
      {R::kX11Translucent, R::kX11DrawingWindow, false, RouteStep::kRebuild},
      {R::kX11DrawingWindow, R::kX11Translucent, true, RouteStep::kWait},
      {R::kX11Translucent, R::kX11DrawingWindow, true, RouteStep::kWait},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(NameOf(NextRouteStep(c.shown, c.wanted, c.busy)), NameOf(c.step))
        << static_cast<int>(c.shown) << " -> " << static_cast<int>(c.wanted) << (c.busy ? ", busy" : "");
}

// A session with no display calls for the toolkit's mask: a window shown
// on another route is made anew once the loop runs, whatever was signalled.
class RouteSwitchLoopTest : public ::testing::Test {
 protected:
  Session session_{DisplaySystem::NoDisplay};
  bool busy_ = false;
  int rebuilds_ = 0;
  RouteSwitch switch_{session_, OverlayRoute::kX11Translucent, [this] { return busy_; }, [this] { ++rebuilds_; }};
};

TEST_F(RouteSwitchLoopTest, ChangesBeforeTheLoopRunsRebuildOnceForTheRouteThen) {
  emit session_.CompositorChanged(false);
  emit session_.CompositorChanged(true);
  emit session_.CompositorChanged(false);
  EXPECT_EQ(rebuilds_, 0) << "made anew before the event loop got to it";
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds_, 1);
  EXPECT_EQ(switch_.Shown(), OverlayRoute::kToolkitMask);
  emit session_.CompositorChanged(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds_, 1) << "made anew for the route it shows";
}

TEST_F(RouteSwitchLoopTest, WhileBusyItWaitsAndIsMadeAnewWhenLookedAtAgain) {
  busy_ = true;
  emit session_.CompositorChanged(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds_, 0);
  EXPECT_EQ(switch_.Shown(), OverlayRoute::kX11Translucent);
  busy_ = false;
  switch_.CheckSoonIfWaiting();
  switch_.CheckSoonIfWaiting();
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds_, 1);
  EXPECT_EQ(switch_.Shown(), OverlayRoute::kToolkitMask);
}

}  // namespace
}  // namespace glasslate
