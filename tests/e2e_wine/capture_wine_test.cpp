// Entering a capture mode freezes the desktop into an opaque full-screen
// picture, the live measurement follows the pointer (only left clicks pick
// its points), and a gauge mode gives the window back its place, size and
// see-through.
#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"

namespace e2e {
namespace {

using WineCaptureTest = WineFixture;

constexpr uint32_t kMarker = 0xB22222;
constexpr uint32_t kLater = 0x3050C0;
// The not-XOR pen (black) over the desktop: ~(pixel ^ 0).
constexpr uint32_t kDesktopUnderNotXor = ~kDesktop & 0xFFFFFF;

TEST_F(WineCaptureTest, MesureFreezesTheDesktopMeasuresAndLineGivesTheWindowBack) {
  StartApp();
  const Rect outer = Outer();
  const Rect client = Client();
  Desk().FillRect({1000, 600, 80, 80}, kMarker);
  ASSERT_TRUE(ScreenShows({1000, 600, 80, 80}, [&](const ScreenImage& img) {
    return AllPixels(img, {1000, 600, 80, 80}, kMarker, "marker");
  }));

  ClickClient(276, 8);  // RadioButton4, "Mesure"
  ASSERT_TRUE(Eventually("the window covers the screen", [&] {
    const Rect r = Outer();
    return r.x == 0 && r.y == 0 && r.width == 1920 && r.height == 1080;
  }));
  // Painted on the desktop now, the new square stays hidden: the window is
  // opaque and shows the picture taken on entry, with the measuring window
  // in it as it was on screen (its upright arm).
  Desk().FillRect({1200, 600, 80, 80}, kLater);
  EXPECT_TRUE(ScreenShows({0, 0, 1920, 1080}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {1000, 600, 80, 80}, kMarker, "the frozen marker"),
        AllPixels(img, {1200, 600, 80, 80}, kDesktop, "the desktop as it was"),
        AllPixels(img, {client.x, client.y + 30, 1, 40}, kBlack, "the window's upright arm in the picture"),
        // The toolbar, now with "exit", at the top-left over the picture.
        CountColour(img, {0, 0, 600, kToolbarHeight}, kDesktop) == 0 ? "" : "no toolbar at the top-left",
    });
  }));

  // A click fixes the first point; the line follows the pointer, drawn
  // with the not-XOR pen (where a tick crosses it, twice: the desktop). A
  // repaint (the window being activated by the click, for one) shows the
  // bare picture until the next move, so the pointer keeps moving until the
  // line is seen.
  Click(700, 500);
  int step = 0;
  std::string seen;
  EXPECT_TRUE(Eventually("the live line follows the pointer", [&] {
    Input().MoveTo(900 + step++ % 2, 500);
    const ScreenImage img = GrabScreen(Dpy(), {700, 500, 200, 1});
    const int onLine = CountColour(img, {750, 500, 100, 1}, kDesktopUnderNotXor);
    seen = std::to_string(onLine) + " line pixels in row 500";
    return onLine >= 60;
  })) << seen;

  // "Line" gives the window back its bounds and its see-through background,
  // which now shows the desktop as it is.
  Click(132, 8);
  ASSERT_TRUE(Eventually("the window is back at its place and size", [&] {
    const Rect r = Outer();
    return r.x == outer.x && r.y == outer.y && r.width == outer.width && r.height == outer.height;
  }));
  EXPECT_TRUE(ScreenShows({0, 0, 1920, 1080}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {1200, 600, 80, 80}, kLater, "the desktop beneath"),
        AllPixels(img, {client.x + 60, client.y + kToolbarHeight, 540, 20}, kDesktop, "see-through again"),
        AllPixels(img, {client.x, client.y + kToolbarHeight, 1, 60}, kBlack, "the ruler again"),
    });
  }));
}

TEST_F(WineCaptureTest, ASideClickPicksNoPoint) {
  StartApp();
  ClickClient(276, 8);  // RadioButton4, "Mesure"
  ASSERT_TRUE(Eventually("the window covers the screen", [&] {
    const Rect r = Outer();
    return r.x == 0 && r.y == 0 && r.width == 1920 && r.height == 1080;
  }));
  // A back-button click (X button 8) at A(500, 900), then a left click at
  // B(700, 500): the measurement opens at B, and the line from B follows
  // the pointer. Had A been picked, B would end the measurement: no line.
  Click(500, 900, 8);
  Click(700, 500);
  int step = 0;
  std::string seen;
  EXPECT_TRUE(Eventually("the line from B follows the pointer", [&] {
    Input().MoveTo(1100 + step++ % 2, 500);
    const Rect leg{750, 500, 300, 1};
    const int onLine = CountColour(GrabScreen(Dpy(), leg), leg, kDesktopUnderNotXor);
    seen = std::to_string(onLine) + " line pixels in row 500 between B and the pointer";
    return onLine >= 180;
  })) << seen;
}

}  // namespace
}  // namespace e2e
