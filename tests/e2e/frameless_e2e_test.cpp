// Where the window manager gives the shaped window no frame (kwin and xfwm4
// without compositing), the mouse still moves and sizes it: a drag from the
// toolbar's empty area moves it, one from its bottom-right corner sizes it,
// and the place and size it is given back after a capture are the new ones.
// Where it is framed, its corner stays see-through and click-through and
// the toolbar moves nothing.
#include <algorithm>
#include <string>

#include "app_fixture.h"
#include "ruler_pixels.h"
#include "screen_checks.h"

namespace e2e {
namespace {

constexpr int kClientWidth = 606;
constexpr int kClientHeight = 84;

std::string RectText(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The ruler's bottom-left corner (see ruler_pixels.h) of a client area of
// any size: the ruler stands on the bottom edge.
Rect CornerOf(const Rect& client) {
  return {client.x, client.y + client.height - kRulerCorner.height, kRulerCorner.width, kRulerCorner.height};
}

class MoveSizeTest : public AppFixture {
 protected:
  // Presses at (x, y) of the root, takes the pointer by (dx, dy) in steps,
  // and lets go.
  void Drag(int x, int y, int dx, int dy) {
    Input().MoveTo(x, y);
    Input().Press(1);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
      Input().MoveTo(x + dx * i / kSteps, y + dy * i / kSteps);
      Session().SyncWithWindowManager();
    }
    Input().Release(1);
    Session().SyncWithWindowManager();
  }

  // Enters "Mesure" and goes back to "Line": the window comes back at the
  // bounds the program keeps for it.
  void CaptureAndBack() {
    Click(toolbar::kMesure);
    ASSERT_TRUE(Eventually("the capture covers the screen", [&] {
      const Rect c = Client();
      return c.x == 0 && c.y == 0 && c.width == Session().Width() && c.height == Session().Height();
    })) << "the client area is " << RectText(Client());
    Click(toolbar::kLine);
  }

  // Waits until the client area stands at `want`.
  ::testing::AssertionResult ClientBecomes(const std::string& what, const Rect& want) {
    Rect now{};
    ::testing::AssertionResult result = Eventually(what + ": the client area stands at " + RectText(want), [&] {
      now = Client();
      return SameRect(now, want);
    });
    if (!result) result << " (it is at " << RectText(now) << ")";
    return result;
  }
};

// --- Unframed ----------------------------------------------------------------

class UnframedMoveSizeTest : public MoveSizeTest, public ::testing::WithParamInterface<const char*> {
 protected:
  UnframedMoveSizeTest() { desktop_ = GetParam(); }

  void StartUnframed() {
    StartApp();
    const std::optional<std::vector<long>> extents = FrameExtents(Dpy(), AppWindow());
    ASSERT_TRUE(!extents || std::all_of(extents->begin(), extents->end(), [](long e) { return e == 0; }))
        << "this desktop was expected to leave the shaped window unframed";
  }
};

TEST_P(UnframedMoveSizeTest, ADragFromTheToolbarsEmptyAreaMovesTheWindowThere) {
  StartUnframed();
  const Rect before = Client();
  ASSERT_EQ(before.width, kClientWidth);
  constexpr int kDx = 170, kDy = 130;
  Drag(before.x + toolbar::kBare.x, before.y + toolbar::kBare.y, kDx, kDy);
  const Rect moved{before.x + kDx, before.y + kDy, before.width, before.height};
  ASSERT_TRUE(ClientBecomes("after the drag", moved));
  // The drawing went with it, and nothing of it stayed behind.
  const Rect oldCorner = CornerOf(before);
  EXPECT_TRUE(ScreenShows({0, 0, Session().Width(), Session().Height()}, [&](const ScreenImage& img) {
    return FirstProblem({RulerCornerProblem(img, CornerOf(moved), kBlack, kDesktop),
                         AllPixels(img, oldCorner, kDesktop, "where the ruler's corner was")});
  }));
  // The program keeps the place it was moved to.
  CaptureAndBack();
  EXPECT_TRUE(ClientBecomes("back from the capture", moved));
}

TEST_P(UnframedMoveSizeTest, ADragFromTheBottomRightCornerSizesTheWindowAndTheDrawingFillsIt) {
  StartUnframed();
  const Rect before = Client();
  ASSERT_EQ(before.width, kClientWidth);
  ASSERT_EQ(before.height, kClientHeight);
  // The grip shows in the corner: none of the desktop there.
  constexpr int kGrip = 8;
  const Rect grip{before.x + before.width - kGrip, before.y + before.height - kGrip, kGrip, kGrip};
  EXPECT_TRUE(ScreenShows(grip, [&](const ScreenImage& img) {
    return CountColour(img, grip, kDesktop) == 0 ? std::string() : "the desktop shows in the grip " + RectText(grip);
  }));
  constexpr int kDx = 150, kDy = 110;
  Drag(before.x + before.width - 3, before.y + before.height - 3, kDx, kDy);
  const Rect sized{before.x, before.y, before.width + kDx, before.height + kDy};
  ASSERT_TRUE(ClientBecomes("after the drag", sized));
  // The ruler stands on the new bottom edge, its upright arm runs the new
  // height, and base ticks reach past the old width.
  const Rect beyond{sized.x + before.width, sized.y + sized.height - 1, kDx - 20, 1};
  EXPECT_TRUE(ScreenShows(sized, [&](const ScreenImage& img) {
    std::string ticks;
    if (CountColour(img, beyond, kBlack) < (kDx - 20) / 5)
      ticks = "too few base ticks past the old width along the bottom row " + RectText(beyond);
    return FirstProblem(
        {RulerCornerProblem(img, CornerOf(sized), kBlack, kDesktop),
         AllPixels(img, {sized.x, sized.y + toolbar::kHeight, 1, sized.height - toolbar::kHeight}, kBlack,
                   "upright arm"),
         ticks});
  }));
  // The program keeps the size it was given, and the grip is back in the
  // new corner.
  CaptureAndBack();
  EXPECT_TRUE(ClientBecomes("back from the capture", sized));
  const Rect gripNow{sized.x + sized.width - kGrip, sized.y + sized.height - kGrip, kGrip, kGrip};
  EXPECT_TRUE(ScreenShows(gripNow, [&](const ScreenImage& img) {
    return CountColour(img, gripNow, kDesktop) == 0 ? std::string()
                                                    : "the desktop shows in the grip " + RectText(gripNow);
  }));
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnframedMoveSizeTest, ::testing::Values("xfwm4", "kwin-no-compositor"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           std::string name = row.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// --- Framed ------------------------------------------------------------------

class FramedMoveSizeTest : public MoveSizeTest {
 protected:
  FramedMoveSizeTest() { desktop_ = "openbox"; }
};

TEST_F(FramedMoveSizeTest, TheCornerStaysSeeThroughAndTheToolbarMovesNothing) {
  StartApp();
  const Rect before = Client();
  // The bottom-right corner, where an unframed window has its grip: here
  // only the ruler's ticks and the desktop between them.
  constexpr int kCorner = 16;
  const Rect corner{before.x + before.width - kCorner, before.y + before.height - kCorner, kCorner, kCorner};
  EXPECT_TRUE(ScreenShows(corner, [&](const ScreenImage& img) {
    return OnlyColours(img, corner, {kBlack, kDesktop}, "bottom-right corner");
  }));
  // A click on its see-through pixel nearest the corner reaches the desktop.
  const ScreenImage seen = GrabScreen(Dpy(), corner);
  int clickX = -1, clickY = -1;
  for (int d = 0; d < 2 * kCorner && clickX < 0; ++d)
    for (int y = corner.y + corner.height - 1; y >= corner.y && clickX < 0; --y) {
      const int x = corner.x + corner.width - 1 - (d - (corner.y + corner.height - 1 - y));
      if (x >= corner.x && x < corner.x + corner.width && seen.At(x, y) == kDesktop) clickX = x, clickY = y;
    }
  ASSERT_GE(clickX, 0) << "no see-through pixel in the corner";
  Desk().TakePresses();
  Input().Click(clickX, clickY);
  const std::vector<Press> presses = Desk().WaitForPresses(ScreenTimeout());
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].rootX, clickX);
  EXPECT_EQ(presses[0].rootY, clickY);
  // A drag on the toolbar's empty area is no title-bar drag here.
  Drag(before.x + toolbar::kBare.x, before.y + toolbar::kBare.y, 120, 90);
  EXPECT_TRUE(SameRect(Client(), before)) << "the window moved to " << RectText(Client());
}

}  // namespace
}  // namespace e2e
