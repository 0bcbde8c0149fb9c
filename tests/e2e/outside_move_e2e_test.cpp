// The bounds a capture saves are where the window really is: moved or
// resized by another client, with or without a window manager, and also
// where no window manager tells the program of the move, "Line" gives the
// window back at that place and size, drawn there.
#include "app_fixture.h"
#include "ruler_pixels.h"
#include "screen_checks.h"

namespace e2e {
namespace {

enum class OutsideChange {
  // XMoveResizeWindow on the client window, just after the program placed
  // it itself (the return from a capture).
  kMoveAndResizeClient,
  // The window manager's frame moved past the window manager (the request
  // not redirected to it), so neither it nor the program hears of the move.
  kMoveFrameUnreported,
};

struct OutsideMoveCase {
  const char* name;
  bool windowManager;
  const char* desktop;  // when there is a window manager
  OutsideChange change;
};

void PrintTo(const OutsideMoveCase& c, std::ostream* out) { *out << c.name; }

class OutsideMoveTest : public AppFixture, public ::testing::WithParamInterface<OutsideMoveCase> {
 protected:
  OutsideMoveTest() {
    windowManager_ = GetParam().windowManager;
    desktop_ = GetParam().desktop;
  }

  // The root's child that holds the program's window: its frame, or the
  // window itself without a window manager.
  Window TopFrame() {
    Window window = AppWindow();
    for (;;) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(Dpy(), window, &root, &parent, &children, &count))
        throw std::runtime_error("cannot walk up from the program's window");
      if (children) XFree(children);
      if (parent == root || parent == 0) return window;
      window = parent;
    }
  }

  ::testing::AssertionResult ClientIs(const Rect& expected, const std::string& when) {
    Rect seen{};
    ::testing::AssertionResult result = Eventually(when, [&] {
      seen = Client();
      return seen.x == expected.x && seen.y == expected.y && seen.width == expected.width &&
             seen.height == expected.height;
    });
    if (!result)
      result << ": the client area is at " << seen.x << "," << seen.y << " " << seen.width << "x" << seen.height
             << ", expected " << expected.x << "," << expected.y << " " << expected.width << "x" << expected.height;
    return result;
  }

  ::testing::AssertionResult EntersAndLeavesCapture() {
    const Rect before = Client();
    Click(toolbar::kMesure);
    if (::testing::AssertionResult covers = ClientIs({0, 0, Session().Width(), Session().Height()},
                                                     "the window covers the screen");
        !covers)
      return covers;
    Click(toolbar::kLine);
    return ClientIs(before, "the window is back from the capture");
  }
};

TEST_P(OutsideMoveTest, LineGivesTheWindowBackWhereItWasMovedTo) {
  StartApp();
  // The program places the window itself first: a move reported right
  // after that must not be taken for a late report of its own request.
  ASSERT_TRUE(EntersAndLeavesCapture());

  Rect moved{};
  if (GetParam().change == OutsideChange::kMoveAndResizeClient) {
    moved = {300, 400, 700, 200};
    XMoveResizeWindow(Dpy(), AppWindow(), moved.x, moved.y, static_cast<unsigned>(moved.width),
                      static_cast<unsigned>(moved.height));
    XSync(Dpy(), False);
  } else {
    const Rect client = Client();
    const Window frame = TopFrame();
    ASSERT_NE(frame, AppWindow()) << "the window manager has not framed the window";
    // Where the frame's border begins: what a move sets.
    Window root = 0;
    int frameX = 0, frameY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    ASSERT_TRUE(XGetGeometry(Dpy(), frame, &root, &frameX, &frameY, &width, &height, &border, &depth));
    const int dx = 500 - frameX, dy = 450 - frameY;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(Dpy(), frame, CWOverrideRedirect, &attributes);
    XMoveWindow(Dpy(), frame, frameX + dx, frameY + dy);
    attributes.override_redirect = False;
    XChangeWindowAttributes(Dpy(), frame, CWOverrideRedirect, &attributes);
    XSync(Dpy(), False);
    moved = {client.x + dx, client.y + dy, client.width, client.height};
  }
  ASSERT_TRUE(ClientIs(moved, "the window has been moved from outside"));

  ASSERT_TRUE(EntersAndLeavesCapture());
  // Drawn at the new place too: the ruler's corner, at the bottom of the
  // client area, over the desktop.
  const Rect corner =
      InClient(kRulerCorner.x, moved.height - kRulerCorner.height, kRulerCorner.width, kRulerCorner.height);
  EXPECT_TRUE(ScreenShows(corner, [&](const ScreenImage& img) {
    return RulerCornerProblem(img, corner, kBlack, kDesktop);
  })) << "the ruler at the window's place after \"Line\"";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, OutsideMoveTest,
    ::testing::Values(OutsideMoveCase{"NoWindowManager", false, "openbox", OutsideChange::kMoveAndResizeClient},
                      OutsideMoveCase{"Openbox", true, "openbox", OutsideChange::kMoveFrameUnreported},
                      OutsideMoveCase{"Fluxbox", true, "fluxbox", OutsideChange::kMoveFrameUnreported},
                      OutsideMoveCase{"OpenboxXcompmgr", true, "openbox+xcompmgr",
                                      OutsideChange::kMoveFrameUnreported}),
    [](const ::testing::TestParamInfo<OutsideMoveCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
