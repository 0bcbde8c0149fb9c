// Which display system the session is, from what the toolkit says of
// itself and the environment, and what each piece then reads of it: the
// same answers the four old questions gave (the platform's name, the X11
// connection, platformName() == "xcb", WAYLAND_DISPLAY), XWayland included,
// where they part.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell_qt/session/session.h"

namespace glasslate {
namespace {

TEST(SessionTest, TheDisplaySystemAndWhatEachPieceReadsOfIt) {
  const struct {
    const char* platform;
    bool x11Connection;
    bool waylandSocket;
    DisplaySystem system;
    // Native drawing window, X11 pieces (connection), translucency and the
    // compositor's placement, the desktop read from the compositor.
    bool toolkitOnX11, toolkitOnWayland, waylandDesktop;
  } cases[] = {
      {"xcb", true, false, DisplaySystem::X11, true, false, false},
      {"xcb", true, true, DisplaySystem::XWayland, true, false, true},
      {"wayland", false, true, DisplaySystem::Wayland, false, true, true},
      {"wayland-egl", false, true, DisplaySystem::Wayland, false, true, true},
      {"offscreen", false, false, DisplaySystem::NoDisplay, false, false, false},
      // The old question (WAYLAND_DISPLAY alone) sent a capture here to the
      // compositor; with no display the toolkit's, there is none to ask.
      {"offscreen", false, true, DisplaySystem::NoDisplay, false, false, false},
      {"minimal", false, false, DisplaySystem::NoDisplay, false, false, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.platform) + (c.x11Connection ? ", X11 connection" : "") +
                             (c.waylandSocket ? ", Wayland socket" : "");
    const Session session(DisplaySystemOf(QString::fromLatin1(c.platform), c.x11Connection, c.waylandSocket));
    EXPECT_EQ(session.displaySystem, c.system) << what;
    EXPECT_EQ(session.ToolkitOnX11(), c.toolkitOnX11) << what;
    EXPECT_EQ(session.ToolkitOnWayland(), c.toolkitOnWayland) << what;
    EXPECT_EQ(session.WaylandDesktop(), c.waylandDesktop) << what;
  }
}

TEST(SessionTest, TheToolkitTriesWaylandFirstWhereTheEnvironmentNamesASocket) {
  const char* was = std::getenv("WAYLAND_DISPLAY");
  const std::optional<std::string> kept = was ? std::optional<std::string>(was) : std::nullopt;
  setenv("WAYLAND_DISPLAY", "wayland-1", 1);
  EXPECT_STREQ(ToolkitPlatforms(), "wayland;xcb");
  setenv("WAYLAND_DISPLAY", "", 1);
  EXPECT_STREQ(ToolkitPlatforms(), "xcb");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_STREQ(ToolkitPlatforms(), "xcb");
  if (kept) setenv("WAYLAND_DISPLAY", kept->c_str(), 1);
}

}  // namespace
}  // namespace glasslate
