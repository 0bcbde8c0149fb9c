// The window as it opens: title, place, size, stacking, and its
// see-through, click-through drawing area, also after it has been enlarged,
// and with an instrument whose see-through shape is very detailed.
#include <X11/keysym.h>

#include "app_fixture.h"
#include "screen_checks.h"
#include "window_cases.h"
#include "x_composite.h"

namespace e2e {
namespace {

constexpr int kClientWidth = 606;
constexpr int kClientHeight = 84;
constexpr int kToolbarHeight = 17;

using WindowTest = AppFixture;

// The cases the Windows program passes under Wine too.
INSTANTIATE_TYPED_TEST_SUITE_P(WindowTest, WindowCasesTest, ::testing::Types<AppFixture>);

TEST_F(WindowTest, OpensTitledAtItsPlaceWithItsClientSize) {
  StartApp();
  const Window window = AppWindow();
  EXPECT_EQ(WindowTitle(Dpy(), window), "Glasslate");
  const Rect client = Client();
  EXPECT_EQ(client.width, kClientWidth);
  EXPECT_EQ(client.height, kClientHeight);
  // The outer top-left (the frame's corner) lies at (278, 276). A desktop
  // that frames no shaped window (xfwm4 and kwin without compositing) puts
  // the client itself there.
  const std::vector<long> extents = FrameExtents(Dpy(), window).value_or(std::vector<long>{0, 0, 0, 0});
  ASSERT_TRUE(WindowFramed() || extents[2] == 0) << "a frame on a desktop that gives a shaped window none";
  ASSERT_EQ(extents.size(), 4u);
  const long left = extents[0], top = extents[2];
  if (WindowFramed()) {
    EXPECT_GT(top, 0) << "the window should have a frame with a title bar";
  }
  EXPECT_EQ(client.x, 278 + left);
  EXPECT_EQ(client.y, 276 + top);
}

TEST_F(WindowTest, StaysAboveAWindowRaisedLater) {
  StartApp();
  constexpr uint32_t kRed = 0xB22222;
  PlainWindow other(Dpy(), "other", {100, 100, 1000, 600}, kRed);
  RequestActivate(Dpy(), other.Id());
  const Rect client = Client();
  // The raised window covers the desktop around the program's window ...
  ASSERT_TRUE(ScreenShows({150, 150, 1, 1}, [&](const ScreenImage& img) {
    return AllPixels(img, {150, 150, 1, 1}, kRed, "the raised window");
  }));
  // ... yet the toolbar stays above it (the white swatch Panel7 at 584..600)
  // and the see-through pixels now show the raised window.
  EXPECT_TRUE(ScreenShows(client, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {client.x + 588, client.y + 5, 8, 8}, 0xFFFFFF, "Panel7 on top"),
        AllPixels(img, {client.x + 50, client.y + 60, 8, 4}, kRed, "see-through onto the raised window"),
        AllPixels(img, {client.x, client.y + 20, 1, 60}, kBlack, "the upright arm on top"),
    });
  }));
}

TEST_F(WindowTest, EnlargedWindowIsClearedAndRedrawnWhole) {
  StartApp();
  constexpr int kWidth = 900, kHeight = 300;
  ASSERT_TRUE(ResizeClient(kWidth, kHeight));
  const Rect c = Client();
  const Rect grip = SizeGripOnScreen();
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    return FirstProblem({
        // See-through everywhere below the toolbar, no stale grey.
        OnlyColours(img, {c.x, c.y + kToolbarHeight, kWidth, kHeight - kToolbarHeight}, {kBlack, kDesktop},
                    "enlarged drawing area", grip),
        // The toolbar keeps its laid-out width; beside it the desktop shows.
        AllPixels(img, {c.x + 610, c.y, kWidth - 610, kToolbarHeight}, kDesktop, "beside the toolbar"),
        // The ruler moved with the bottom edge: nothing left of the old one ...
        AllPixels(img, {c.x + 60, c.y + kToolbarHeight, kWidth - 60, 230}, kDesktop, "above the new base arm"),
        // ... the upright arm runs the full height and the base ticks stand
        // on the new bottom (the 30-px tick at x = 58 covers rows 271..299).
        AllPixels(img, {c.x, c.y + kToolbarHeight, 1, kHeight - kToolbarHeight}, kBlack, "upright arm"),
        AllPixels(img, {c.x + 58, c.y + 271, 1, 29}, kBlack, "base tick at x = 58"),
        AllPixels(img, {c.x + 58, c.y + 270, 1, 1}, kDesktop, "end of the tick at x = 58"),
    });
  }));
  // The base arm reaches the new right edge (or the grip there): a tick
  // about every 3.9 pixels.
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    const int ticks = CountColour(img, {c.x + kWidth - 50 - grip.width, c.y + 290, 50, 1}, kBlack);
    return ticks >= 12 ? std::string() : "only " + std::to_string(ticks) + " ticks in the last 50 columns";
  }));
}

// On a screen with room for a large window.
class LargeWindowTest : public AppFixture {
 protected:
  LargeWindowTest() {
    screenWidth_ = 2560;
    screenHeight_ = 1600;
  }
  // Starts the program with the protractor in a 2200 x 1200 client area
  // and waits until it shows; `drawing`: the area below the toolbar.
  void ShowLargeProtractor(Rect& drawing) {
    StartApp();
    constexpr int kWidth = 2200, kHeight = 1200;
    ASSERT_TRUE(ResizeClient(kWidth, kHeight));
    Click(toolbar::kAngle);
    const Rect c = Client();
    drawing = {c.x, c.y + kToolbarHeight, kWidth, kHeight - kToolbarHeight};
    constexpr uint32_t kRed = 0xFF0000;
    ASSERT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
      return CountColour(img, drawing, kRed) >= 1000 ? std::string() : std::string("no protractor yet");
    }));
  }
  // The same drawing, but for the corner grip of an unframed window, which
  // a window the window manager frames anew does not show.
  bool Same(const ScreenImage& a, const ScreenImage& b) { return SameOutside(a, b, SizeGripOnScreen()); }
};

// A protractor this large is cut out of the window by some 40000 rectangles,
// more than one request to the X server can carry: all of it and the
// toolbar must show, over the see-through desktop.
TEST_F(LargeWindowTest, ProtractorFillingALargeWindowShowsWithTheToolbar) {
  StartApp();
  constexpr int kWidth = 2200, kHeight = 1200;
  ASSERT_TRUE(ResizeClient(kWidth, kHeight));
  Click(toolbar::kAngle);
  const Rect c = Client();
  const Rect toolbarStrip{c.x, c.y, kClientWidth, kToolbarHeight};
  const Rect drawing{c.x, c.y + kToolbarHeight, kWidth, kHeight - kToolbarHeight};
  constexpr uint32_t kRed = 0xFF0000;
  const Rect grip = SizeGripOnScreen();
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    if (const int seen = CountColour(img, toolbarStrip, kDesktop); seen > 0)
      return "the desktop shows through " + std::to_string(seen) + " pixels of the toolbar";
    // The half circle's rim and ticks in black, its labelled radii in red.
    if (const int ink = CountColour(img, drawing, kBlack); ink < 5000)
      return "only " + std::to_string(ink) + " black pixels in the drawing area";
    if (CountColour(img, drawing, kRed) < 1000) return std::string("no red radii");
    return OnlyColours(img, drawing, {kBlack, kRed, kDesktop}, "drawing area", grip);
  }));
}

// Each offset step of so large a protractor reshapes the window by tens of
// thousands of rectangles, which a server without a compositing manager is
// slow to take. Steps made faster than the screen follows replace each
// other, and the screen ends on the last one: pixel for pixel the drawing
// of the same offset typed in.
TEST_F(LargeWindowTest, ABurstOfStepsEndsOnTheLastStep) {
  Rect drawing;
  ASSERT_NO_FATAL_FAILURE(ShowLargeProtractor(drawing));
  const ScreenImage atZero = SettledImage(drawing);

  TypeInto(toolbar::kEdit2, "0.5");
  ASSERT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
    return Same(img, atZero) ? std::string("still the drawing at offset 0") : std::string();
  }));
  const ScreenImage atHalf = SettledImage(drawing);
  TypeInto(toolbar::kEdit2, "0");
  ASSERT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
    return Same(img, atZero) ? std::string() : std::string("not back at offset 0");
  }));

  // Five steps as a held key repeats them; the focus is in Edit2.
  for (int i = 0; i < 5; ++i) Input().Key(XK_Right, {XK_Shift_L});
  EXPECT_TRUE(ScreenShows(
      drawing,
      [&](const ScreenImage& img) { return Same(img, atHalf) ? std::string() : std::string("not the drawing at 0.5"); },
      std::chrono::seconds(60)));
  EXPECT_EQ(EditText(toolbar::kEdit2), "0.5");
}

// Without a compositing manager the program takes its drawing off the
// screen while it reshapes it, and puts it back whole; with one the window
// is translucent and only its input shape changes, in place. Both ways end
// on the same pixels: the same offset drawn once each way, on the same
// desktop, where the test starts a compositing manager (xcompmgr) for the
// second, which the running program follows.
TEST_F(LargeWindowTest, ReshapedInPlaceOrOffTheScreenTheDrawingIsTheSame) {
  Rect drawing;
  ASSERT_NO_FATAL_FAILURE(ShowLargeProtractor(drawing));
  const ScreenImage atZero = SettledImage(drawing);
  // Draws the offset typed in and returns the screen once it has changed
  // from `from` and settled.
  auto drawnAt = [&](const std::string& offset, const ScreenImage& from) {
    TypeInto(toolbar::kEdit2, offset);
    EXPECT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
      return Same(img, from) ? "no change for offset " + offset : std::string();
    }));
    return SettledImage(drawing);
  };

  const ScreenImage offTheScreen = drawnAt("0.7", atZero);
  ASSERT_TRUE(Same(drawnAt("0", offTheScreen), atZero));

  const Atom selection = XInternAtom(Dpy(), "_NET_WM_CM_S0", False);
  ASSERT_EQ(XGetSelectionOwner(Dpy(), selection), None) << "this desktop runs a compositing manager already";
  ProcessOptions compositor;
  compositor.argv = {"xcompmgr"};
  compositor.env["DISPLAY"] = Session().DisplayName();
  compositor.logPath = ArtifactDir() + "/xcompmgr.log";
  Process xcompmgr(compositor);
  ASSERT_TRUE(Eventually("xcompmgr composites and the window is translucent", [&] {
    XWindowAttributes attributes{};
    return XGetSelectionOwner(Dpy(), selection) != None && RootChildrenRedirected(Dpy()) &&
           XGetWindowAttributes(Dpy(), AppWindow(), &attributes) && attributes.depth == 32;
  }));
  ASSERT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
    return Same(img, atZero) ? std::string() : std::string("the translucent window does not show offset 0 as before");
  }));
  const ScreenImage inPlace = drawnAt("0.7", atZero);
  EXPECT_TRUE(Same(inPlace, offTheScreen)) << "offset 0.7 reshaped in place differs from the one reshaped off the screen";
}

}  // namespace
}  // namespace e2e
