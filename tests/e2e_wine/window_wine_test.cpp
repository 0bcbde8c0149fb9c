// glasslate.exe as it opens under Wine: place and size, stacking, the
// see-through and click-through drawing area, and the ruler's pixels.
#include <algorithm>

#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"

namespace e2e {
namespace {

using WineWindowTest = WineFixture;

TEST_F(WineWindowTest, OpensAtItsPlaceWithItsClientSizeAboveOthers) {
  StartApp();
  const Rect outer = Outer();
  // The outer top-left, frame included, lies at (278, 276).
  EXPECT_EQ(outer.x, 278);
  EXPECT_EQ(outer.y, 276);
  const Rect client = Client();
  EXPECT_EQ(client.width, kClientWidth);
  EXPECT_EQ(client.height, kClientHeight);
  // A sizeable frame of equal width on the left, right and bottom, and a
  // title bar on top.
  const int left = client.x - outer.x;
  EXPECT_GT(left, 0);
  EXPECT_EQ(outer.x + outer.width - (client.x + client.width), left);
  EXPECT_EQ(outer.y + outer.height - (client.y + client.height), left);
  EXPECT_GT(client.y - outer.y, left);

  const std::optional<Window> window = WaitForWindow(Dpy(), "Glasslate", kScreenTimeout);
  ASSERT_TRUE(window);
  const std::vector<long> states = LongProperty(Dpy(), *window, "_NET_WM_STATE");
  const long above = static_cast<long>(XInternAtom(Dpy(), "_NET_WM_STATE_ABOVE", False));
  EXPECT_NE(std::find(states.begin(), states.end(), above), states.end()) << "the window should stay on top";
}

TEST_F(WineWindowTest, KeyColourShowsAndPassesClicksToWhatLiesBeneath) {
  StartApp();
  const Rect client = Client();
  const Rect below = {client.x, client.y + kToolbarHeight, client.width, client.height - kToolbarHeight};
  // Only the ruler's black and the desktop beneath: no key colour and no
  // grey glyph halo anywhere under the toolbar.
  EXPECT_TRUE(ScreenShows(below, [&](const ScreenImage& img) {
    return FirstProblem({
        OnlyColours(img, below, {kBlack, kDesktop}, "drawing area"),
        AllPixels(img, {client.x + 60, client.y + kToolbarHeight, 540, 20}, kDesktop, "above the labels"),
    });
  }));
  const Rect toolbar = {client.x, client.y, client.width, kToolbarHeight};
  EXPECT_EQ(CountColour(GrabScreen(Dpy(), toolbar), toolbar, kDesktop), 0) << "the toolbar should be opaque";

  Desk().TakePresses();
  // A click on a black pixel (the upright arm at column 0) stays with the
  // program; one on a see-through pixel reaches the desktop. Events keep
  // their order, so a first click that leaked would arrive first.
  ClickClient(0, 50);
  ClickClient(100, 60);
  const std::vector<Press> presses = Desk().WaitForPresses(kScreenTimeout);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].rootX, client.x + 100);
  EXPECT_EQ(presses[0].rootY, client.y + 60);
}

TEST_F(WineWindowTest, RulerTicksStandOnTheBottomEdge) {
  StartApp();
  const Rect c = Client();
  // At 96 pixels per inch and the factor 1.025 the base ticks stand at
  // x = 0, 3, 7, 11, ... with their feet just below the last row, so each
  // shows from row 83 up; the row 82 crosses no upright tick.
  const std::vector<int> expectedTicks = {0, 3, 7, 11, 15, 19, 23, 27, 30, 34, 38};
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    const std::vector<int> ticks = ColumnsOf(img, {c.x, c.y + 82, 40, 1}, kBlack);
    if (ticks != expectedTicks) return "base ticks in row 82 at " + ListText(ticks);
    return FirstProblem({
        // 20 pixels long: rows 65..83 (LineTo leaves the end row 64 out).
        AllPixels(img, {c.x + 42, c.y + 65, 1, 19}, kBlack, "20-px tick at x = 42"),
        AllPixels(img, {c.x + 42, c.y + 64, 1, 1}, kDesktop, "end of the tick at x = 42"),
        // 30 pixels at the fifth tick after a label.
        AllPixels(img, {c.x + 19, c.y + 55, 1, 29}, kBlack, "30-px tick at x = 19"),
        AllPixels(img, {c.x + 19, c.y + 54, 1, 1}, kDesktop, "end of the tick at x = 19"),
        // The upright arm in column 0 below the toolbar, its ticks to the
        // right: 20 pixels at y = 60, 30 at y = 64.
        AllPixels(img, {c.x, c.y + kToolbarHeight, 1, kClientHeight - kToolbarHeight}, kBlack, "upright arm"),
        AllPixels(img, {c.x, c.y + 60, 20, 1}, kBlack, "upright tick at y = 60"),
        AllPixels(img, {c.x + 20, c.y + 60, 10, 1}, kDesktop, "beyond the upright tick at y = 60"),
        AllPixels(img, {c.x, c.y + 64, 30, 1}, kBlack, "30-px upright tick at y = 64"),
        AllPixels(img, {c.x + 30, c.y + 64, 1, 1}, kDesktop, "end of the upright tick at y = 64"),
    });
  }));
}

}  // namespace
}  // namespace e2e
