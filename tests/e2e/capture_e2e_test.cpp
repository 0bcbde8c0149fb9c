// The capture modes on the screen: entering freezes the desktop into an
// opaque full-screen picture with "exit" shown, leaving gives the window
// back (also when the stored factor cannot be read), and the live
// measurement inverts the picture under its lines; only left clicks pick
// points.
#include "app_fixture.h"
#include "ruler_pixels.h"
#include "screen_checks.h"
#include "settings_text.h"
#include "test_windows.h"

namespace e2e {
namespace {

constexpr uint32_t kOtherDesktop = 0x4060A0;
// A black pen in not-XOR mode turns each pixel into its complement.
constexpr uint32_t kInverted = ~kDesktop & 0xFFFFFFu;

class CaptureTest : public AppFixture {
 protected:
  ::testing::AssertionResult CoversTheScreen() {
    return Eventually("the window covers the whole screen", [&] {
      const Rect c = Client();
      return c.x == 0 && c.y == 0 && c.width == Session().Width() && c.height == Session().Height();
    });
  }
  bool HoldsFullScreenState() {
    const Atom fullScreen = XInternAtom(Dpy(), "_NET_WM_STATE_FULLSCREEN", False);
    for (long atom : LongProperty(Dpy(), AppWindow(), "_NET_WM_STATE"))
      if (static_cast<Atom>(atom) == fullScreen) return true;
    return false;
  }
  // Whether the "exit" button is drawn: more than one colour where it lies.
  bool ExitShown() {
    const Rect exit = InClient(0, 0, 33, toolbar::kHeight);
    const ScreenImage img = GrabScreen(Dpy(), exit);
    return CountColour(img, exit, img.At(exit.x + 16, exit.y + 1)) != exit.width * exit.height;
  }
};

TEST_F(CaptureTest, EnteringFreezesTheDesktopAndLeavingGivesTheWindowBack) {
  StartApp();
  const Rect before = Client();
  const std::vector<long> frameBefore = FrameExtents(Dpy(), AppWindow()).value_or(std::vector<long>{0, 0, 0, 0});
  // A key-coloured patch on the desktop: the picture shows it as it is.
  const Rect patch = {1200, 600, 100, 100};
  Desk().FillRect(patch, kSilver);
  // On the screen before the picture is taken: a compositing manager
  // shows it a frame later.
  ASSERT_TRUE(ScreenShows(patch, [&](const ScreenImage& img) {
    return AllPixels(img, patch, kSilver, "silver patch, before");
  }));
  ASSERT_FALSE(ExitShown());

  Click(toolbar::kMesure);
  ASSERT_TRUE(CoversTheScreen());
  EXPECT_TRUE(Eventually("\"exit\" is shown", [&] { return ExitShown(); }));
  EXPECT_FALSE(FrameExtents(Dpy(), AppWindow()).value_or(std::vector<long>{0, 0, 0, 0})[2] > 0)
      << "no title bar in capture";
  // What lies beneath changes; the screen keeps the picture, the window's
  // own ruler at its former place included.
  Desk().Fill(kOtherDesktop);
  const Rect probe = {1500, 900, 20, 20};
  EXPECT_TRUE(ScreenShows({0, 0, Session().Width(), Session().Height()}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, probe, kDesktop, "frozen desktop"),
        AllPixels(img, {1200, 600, 100, 100}, kSilver, "silver patch, opaque"),
        AllPixels(img, {before.x, before.y + 20, 1, 60}, kBlack, "the ruler's upright arm in the picture"),
    });
  }));
  // Switching to the other capture mode keeps the same picture.
  Click(toolbar::kArc);
  EXPECT_TRUE(ScreenShows(probe, [&](const ScreenImage& img) { return AllPixels(img, probe, kDesktop, "after Arc"); }));

  Click(toolbar::kLine);
  EXPECT_TRUE(Eventually("the window is back at its place and size", [&] {
    const Rect c = Client();
    return c.x == before.x && c.y == before.y && c.width == before.width && c.height == before.height;
  })) << "client now at " << Client().x << "," << Client().y << " " << Client().width << "x" << Client().height;
  EXPECT_TRUE(Eventually("\"exit\" is hidden", [&] { return !ExitShown(); }));
  // Not left in a full-screen state of the window manager's, which would
  // hold the window to the monitor.
  EXPECT_FALSE(HoldsFullScreenState()) << "_NET_WM_STATE_FULLSCREEN after the return";
  // The frame as it was: the title bar back where the desktop gave one.
  EXPECT_TRUE(Eventually("the frame is back as it was", [&] {
    return FrameExtents(Dpy(), AppWindow()).value_or(std::vector<long>{0, 0, 0, 0}) == frameBefore;
  }));
  EXPECT_TRUE(!WindowFramed() || frameBefore[2] > 0) << "no title bar before the capture";
  // See-through again: the new desktop shows around the ruler.
  const Rect corner = InClient(kRulerCorner.x, kRulerCorner.y, kRulerCorner.width, kRulerCorner.height);
  EXPECT_TRUE(ScreenShows(corner, [&](const ScreenImage& img) {
    return RulerCornerProblem(img, corner, kBlack, kOtherDesktop);
  }));
  EXPECT_TRUE(ScreenShows(probe, [&](const ScreenImage& img) {
    return AllPixels(img, probe, kOtherDesktop, "live desktop");
  }));
}

TEST_F(CaptureTest, ABadStoredFactorIsReportedAndTheWindowStillChangesBothWays) {
  const char* const badFactors[] = {
      "\"Scall\"=\"1.1\"\n",                               // text, not binary
      "\"Scall\"=hex:9a,99,99,99,99,99,f1,3f,00\n",          // nine bytes
  };
  const Rect probe = {1500, 900, 20, 20};
  for (const char* bad : badFactors) {
    Desk().Fill(kDesktop);
    LaunchApp(SettingsWith(bad));
    ASSERT_TRUE(ShowsMessageBox()) << bad << " at the start";
    DismissMessageBox();
    WaitUntilDrawn();
    const Rect before = Client();

    Click(toolbar::kMesure);
    ASSERT_TRUE(ShowsMessageBox()) << bad << " on entering";
    DismissMessageBox();
    EXPECT_TRUE(CoversTheScreen()) << bad;
    EXPECT_TRUE(Eventually("\"exit\" is shown", [&] { return ExitShown(); })) << bad;
    EXPECT_EQ(FrameExtents(Dpy(), AppWindow()).value_or(std::vector<long>{0, 0, 1, 0})[2], 0) << "no title bar";
    Desk().Fill(kOtherDesktop);
    EXPECT_TRUE(ScreenShows(probe, [&](const ScreenImage& img) {
      return AllPixels(img, probe, kDesktop, "the frozen desktop, opaque");
    })) << bad;

    Click(toolbar::kLine);
    ASSERT_TRUE(ShowsMessageBox()) << bad << " on leaving";
    DismissMessageBox();
    EXPECT_TRUE(Eventually("the window is back at its place and size", [&] {
      const Rect c = Client();
      return c.x == before.x && c.y == before.y && c.width == before.width && c.height == before.height;
    })) << bad;
    EXPECT_TRUE(Eventually("\"exit\" is hidden", [&] { return !ExitShown(); })) << bad;
    EXPECT_TRUE(Eventually("the title bar is back", [&] {
      const std::optional<std::vector<long>> extents = FrameExtents(Dpy(), AppWindow());
      return extents && (*extents)[2] > 0;
    })) << bad;
    const Rect corner = InClient(kRulerCorner.x, kRulerCorner.y, kRulerCorner.width, kRulerCorner.height);
    EXPECT_TRUE(ScreenShows(corner, [&](const ScreenImage& img) {
      return RulerCornerProblem(img, corner, kBlack, kOtherDesktop);
    })) << bad << ": the ruler over the see-through desktop";
    // The change moved the focus to the factor field before the error was
    // shown; the window has it back once the message is gone.
    RequestActivate(Dpy(), AppWindow());
    ASSERT_TRUE(Eventually("the window is active", [&] {
      const std::vector<long> active = LongProperty(Dpy(), Session().Root(), "_NET_ACTIVE_WINDOW");
      return active.size() == 1 && static_cast<Window>(active[0]) == AppWindow();
    }));
    Input().Type("9");
    EXPECT_NE(EditText(toolbar::kEdit1).find('9'), std::string::npos) << bad << ": typed key did not reach Edit1";
    EXPECT_EQ(CloseApp().value_or(ExitStatus{false, -1}).code, 0);
  }
}

TEST_F(CaptureTest, SideButtonsPickNoPoint) {
  StartApp();
  // A side click (back: X button 8, forward: 9) at A picks nothing, so the
  // left click at B opens the measurement and the move to C shows the line
  // B-C. Had A been picked, B would end the measurement ("Mesure") or fix
  // the arc's second point ("Arc"): no straight line along B-C.
  const struct {
    Spot mode;
    unsigned button;
  } cases[] = {{toolbar::kMesure, 8}, {toolbar::kArc, 8}, {toolbar::kMesure, 9}, {toolbar::kArc, 9}};
  // Each case on a row of its own, clear of the last one's line, and below
  // the window in the picture.
  int row = 500;
  for (const auto& c : cases) {
    Click(c.mode);
    ASSERT_TRUE(CoversTheScreen());
    Input().Click(500, 980, c.button);
    Input().MoveTo(520, 960);
    Input().Click(700, row);
    Input().MoveTo(1100, row);
    const Rect leg{750, row, 300, 1};
    EXPECT_TRUE(ScreenShows(leg, [&](const ScreenImage& img) {
      const int count = CountColour(img, leg, kInverted);
      return count >= 200 ? std::string() : "only " + std::to_string(count) + " inverted pixels along B-C";
    })) << "button " << c.button << (c.mode.x == toolbar::kArc.x ? " in Arc" : " in Mesure");
    row += 100;
  }
}

TEST_F(CaptureTest, ExitEndsTheProgramWithStatusZero) {
  StartApp();
  Click(toolbar::kArc);
  ASSERT_TRUE(CoversTheScreen());
  ASSERT_TRUE(Eventually("\"exit\" is shown", [&] { return ExitShown(); }));
  Click(toolbar::kExit);
  const std::optional<ExitStatus> status = WaitForExit();
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
}

TEST_F(CaptureTest, LiveLineInvertsThePictureAndTheLastDrawingStays) {
  StartApp();
  Click(toolbar::kMesure);
  ASSERT_TRUE(CoversTheScreen());
  const Rect screen{0, 0, Session().Width(), Session().Height()};

  // Pixels of a horizontal run that are inverted; the rest must be untouched.
  auto inverted = [](const ScreenImage& img, const Rect& run) -> std::string {
    if (std::string p = OnlyColours(img, run, {kDesktop, kInverted}, "under the line"); !p.empty()) return p;
    return {};
  };
  const Rect rowA{550, 600, 300, 1};      // along A(500,600)-B(900,600)
  const Rect columnA{500, 650, 1, 100};   // along A(500,600)-C(500,800)

  Input().Click(500, 600);  // opens the measurement at A
  Input().MoveTo(900, 600);
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    if (std::string p = inverted(img, rowA); !p.empty()) return p;
    // Tick feet are covered twice and so come back; the rest is inverted.
    const int count = CountColour(img, rowA, kInverted);
    return count >= 200 ? std::string() : "only " + std::to_string(count) + " inverted pixels along A-B";
  })) << "line to B";

  Input().MoveTo(500, 800);
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, rowA, kDesktop, "the picture restored where the line to B was"),
        CountColour(img, columnA, kInverted) >= 60 ? std::string() : std::string("no line to C"),
    });
  })) << "line to C";

  Input().Click(500, 800);  // ends the measurement at C
  Input().MoveTo(1200, 900);
  // The click on Edit2 is handled after the move: once Edit2 shows its
  // caret, the move has been seen too.
  const Rect edit2 = {toolbar::kEdit2.x - 15, 1, 30, 15};
  const ScreenImage edit2Before = GrabScreen(Dpy(), edit2);
  Click(toolbar::kEdit2);
  ASSERT_TRUE(Eventually("Edit2 takes the focus", [&] { return GrabScreen(Dpy(), edit2).Pixels() != edit2Before.Pixels(); }));
  const ScreenImage after = GrabScreen(Dpy());
  EXPECT_GE(CountColour(after, columnA, kInverted), 60) << "the last drawing stays after the ending click";
  EXPECT_EQ(AllPixels(after, {700, 850, 600, 100}, kDesktop, "moves after the end draw nothing"), "");

  // A third click opens a new measurement from its own press position; the
  // old drawing goes at the first move.
  Input().Click(1000, 300);
  Input().MoveTo(1000, 500);
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, columnA, kDesktop, "the old line gone"),
        CountColour(img, {1000, 350, 1, 100}, kInverted) >= 60 ? std::string() : std::string("no new line"),
    });
  })) << "new measurement";
}

TEST_F(CaptureTest, AnExposeKeepsTheLiveDrawing) {
  StartApp();
  Click(toolbar::kMesure);
  ASSERT_TRUE(CoversTheScreen());
  Input().Click(500, 600);
  Input().MoveTo(900, 600);
  const Rect underCover{600, 600, 200, 1};  // on the line A(500,600)-B(900,600)
  auto lineShown = [&](const ScreenImage& img) {
    const int count = CountColour(img, underCover, kInverted);
    return count >= 130 ? std::string() : "only " + std::to_string(count) + " inverted pixels under the cover";
  };
  ASSERT_TRUE(ScreenShows(underCover, lineShown)) << "before the expose";

  // Uncovering a part of the window makes the server ask for it again: it
  // must come back as it was, the line drawn over the picture included.
  constexpr uint32_t kCover = 0xFF0000;
  const Rect covered{600, 560, 200, 80};
  FlashCover(Dpy(), covered, kCover);
  ASSERT_TRUE(Eventually("the uncovered area is painted again", [&] {
    return CountColour(GrabScreen(Dpy(), covered), covered, kCover) == 0;
  }));
  EXPECT_EQ(lineShown(GrabScreen(Dpy(), covered)), "");
}

TEST_F(CaptureTest, ArcFollowsTheFirstLegWithTheCircleThroughThreePoints) {
  StartApp();
  Click(toolbar::kArc);
  ASSERT_TRUE(CoversTheScreen());
  const Rect screen{0, 0, Session().Width(), Session().Height()};
  auto inverts = [](const ScreenImage& img, const Rect& area, const std::string& what) {
    return CountColour(img, area, kInverted) > 0 ? std::string() : "nothing inverted " + what;
  };
  // First leg: the line from A(600, 700) to the pointer at B(800, 500).
  Input().Click(600, 700);
  Input().MoveTo(800, 500);
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    return inverts(img, {697, 597, 7, 7}, "on the line A-B near (700, 600)");
  })) << "first leg";
  // Second point at B; the pointer at C(1000, 700) closes the circle with
  // centre (800, 700) and radius 200. The arc runs from A through C to B:
  // the lower half and the upper right quarter, not the upper left.
  Input().Click(800, 500);
  Input().MoveTo(1000, 700);
  EXPECT_TRUE(ScreenShows(screen, [&](const ScreenImage& img) {
    return FirstProblem({
        inverts(img, {795, 896, 11, 8}, "at the bottom of the circle"),
        inverts(img, {938, 554, 8, 8}, "on the upper right quarter"),
        AllPixels(img, {650, 550, 18, 18}, kDesktop, "the upper left quarter stays empty"),
        AllPixels(img, {690, 590, 20, 20}, kDesktop, "the first leg is gone"),
    });
  })) << "arc";
}

TEST_F(CaptureTest, WhitePenLinesVanishWhileTheLabelsShow) {
  StartApp();
  Click(toolbar::kPanelWhite);
  Click(toolbar::kMesure);
  ASSERT_TRUE(CoversTheScreen());
  Input().Click(500, 600);
  Input().MoveTo(900, 600);
  // Not-XOR with white leaves every pixel as it was; the labels beside the
  // pointer are text in the white font colour.
  const Rect labels{905, 580, 80, 30};
  EXPECT_TRUE(ScreenShows(labels, [&](const ScreenImage& img) {
    return CountColour(img, labels, 0xFFFFFF) > 10 ? std::string() : std::string("no white labels by the pointer");
  }));
  const ScreenImage img = GrabScreen(Dpy(), {450, 550, 450, 60});
  EXPECT_EQ(AllPixels(img, {450, 550, 450, 60}, kDesktop, "the line and its ticks"), "");
}

}  // namespace
}  // namespace e2e
