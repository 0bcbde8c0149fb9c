// The see-through route is chosen from the session alone: the toolkit's
// windows on X11 take the X shape where the server has it (under XWayland
// too), Wayland surfaces are translucent, and anything else uses the
// toolkit's mask. Each route's surface cuts the window its own way.
#include "shell_qt/see_through/make_overlay_surface.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <typeinfo>

#include "shell_qt/see_through/toolkit_mask_surface.h"
#include "shell_qt/see_through/wayland_translucent_surface.h"
#include "shell_qt/session/session.h"

namespace glasslate {
namespace {

const char* NameOf(OverlayRoute route) {
  switch (route) {
    case OverlayRoute::kX11DrawingWindow: return "X11DrawingWindow";
    case OverlayRoute::kX11Translucent: return "X11Translucent";
    case OverlayRoute::kToolkitMask: return "ToolkitMask";
    case OverlayRoute::kWaylandTranslucent: return "WaylandTranslucent";
  }
  return "?";
}

std::unique_ptr<Session> SessionOf(DisplaySystem system, bool shape) {
  auto session = std::make_unique<Session>(system);
  session->shape = shape;
  session->sharedMemory = shape;
  return session;
}

TEST(OverlayRouteTest, TheSessionChoosesTheRoute) {
  struct Case {
    const char* name;
    DisplaySystem system;
    bool shape;
    OverlayRoute route;
  };
  const Case cases[] = {
      {"X11", DisplaySystem::X11, true, OverlayRoute::kX11DrawingWindow},
      {"X11 without the shape extension", DisplaySystem::X11, false, OverlayRoute::kToolkitMask},
      {"XWayland", DisplaySystem::XWayland, true, OverlayRoute::kX11DrawingWindow},
      {"XWayland without the shape extension", DisplaySystem::XWayland, false, OverlayRoute::kToolkitMask},
      {"Wayland", DisplaySystem::Wayland, false, OverlayRoute::kWaylandTranslucent},
      {"Wayland, a shape said present", DisplaySystem::Wayland, true, OverlayRoute::kWaylandTranslucent},
      {"neither", DisplaySystem::NoDisplay, false, OverlayRoute::kToolkitMask},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(NameOf(ChooseOverlayRoute(*SessionOf(c.system, c.shape))), NameOf(c.route)) << c.name;
}

// Where a compositing manager runs on an X server, the drawing is the
// framed window itself, translucent; elsewhere nothing changes with it.
TEST(OverlayRouteTest, ACompositingManagerOnAnXServerMakesTheWindowTranslucent) {
  struct Case {
    const char* name;
    DisplaySystem system;
    bool shape;
    bool compositor;
    OverlayRoute route;
  };
  const Case cases[] = {
      {"X11, compositing", DisplaySystem::X11, true, true, OverlayRoute::kX11Translucent},
      {"X11, no compositing", DisplaySystem::X11, true, false, OverlayRoute::kX11DrawingWindow},
      {"X11 without the shape extension, compositing", DisplaySystem::X11, false, true, OverlayRoute::kToolkitMask},
      {"XWayland, compositing", DisplaySystem::XWayland, true, true, OverlayRoute::kX11DrawingWindow},
      {"Wayland", DisplaySystem::Wayland, false, true, OverlayRoute::kWaylandTranslucent},
      {"neither, compositing said", DisplaySystem::NoDisplay, true, true, OverlayRoute::kToolkitMask},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(NameOf(ChooseOverlayRoute(c.system, c.shape, c.compositor)), NameOf(c.route)) << c.name;
}

// The routes that need no X server, made the way the window makes its
// surface, and each with a drawing shown: the toolkit's mask cuts the
// window to the see-through shape; a translucent window keeps no mask of
// the widget's (only an input region on its native window), and is made
// translucent by its surface.
TEST(OverlayRouteTest, EachRouteIsItsClassAndCutsTheWindowItsWay) {
  struct Case {
    const char* name;
    DisplaySystem system;
    const std::type_info& surfaceClass;
    bool translucent;
    bool masked;
  };
  const Case cases[] = {
      {"neither", DisplaySystem::NoDisplay, typeid(ToolkitMaskSurface), false, true},
      {"Wayland", DisplaySystem::Wayland, typeid(WaylandTranslucentSurface), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    const QSize size(200, 100);
    window.resize(size);
    const std::unique_ptr<Session> session = SessionOf(c.system, false);
    std::unique_ptr<OverlaySurface> surface = MakeOverlaySurface(
        *session, window, 96,
        OverlayHooks{[] {}, [](QMouseEvent*) {}, [](QWheelEvent*) {}, [] { return QRect(0, 0, 200, 20); }, [] {}});
    ASSERT_NE(surface, nullptr);
    const OverlaySurface& made = *surface;
    EXPECT_EQ(typeid(made), c.surfaceClass);
    EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), c.translucent);
    EXPECT_EQ(surface->DrawingArea().parentWidget(), &window);

    surface->Resize(size, false);
    Canvas& canvas = surface->BackBufferCanvas();
    canvas.SetPenColor(clBlack);
    canvas.MoveTo(10, 50);
    canvas.LineTo(60, 50);
    surface->ShowDrawnChanges();
    const QRegion expected = QRegion(0, 0, 200, 20) + QRegion(10, 50, 50, 1);
    EXPECT_EQ(surface->SeeThroughShape(), expected);
    EXPECT_EQ(window.mask(), c.masked ? expected : QRegion());

    surface->SetSeeThrough(false);
    EXPECT_TRUE(surface->SeeThroughShape().isEmpty());
    EXPECT_TRUE(window.mask().isEmpty());
  }
}

}  // namespace
}  // namespace glasslate
