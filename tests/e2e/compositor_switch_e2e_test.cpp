// A compositing manager that starts or stops under the running program:
// the window follows it (a 32-bit framed window while one runs, the shaped
// drawing window while none does) and across each change stays see-through
// on exactly the key pixels, click-through there and nowhere else, above a
// window raised later, at its place and size, with the gauge and the entry
// field's value it had. Each compositing manager is started and stopped by
// the test on openbox.
#include <X11/keysym.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "screen_checks.h"
#include "wait.h"
#include "x_composite.h"

#include <X11/Xlib.h>  // after the test headers: it defines None and Bool
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace e2e {
namespace {

struct CompositorCase {
  const char* name;
  std::vector<std::string> argv;
};

void PrintTo(const CompositorCase& c, std::ostream* out) { *out << c.name; }

constexpr uint32_t kRaisedRed = 0xB22222;

class CompositorSwitchFixture : public AppFixture {
 protected:

  Atom Selection() {
    return XInternAtom(Dpy(), ("_NET_WM_CM_S" + std::to_string(DefaultScreen(Dpy()))).c_str(), False);
  }

  ::testing::AssertionResult Compositing(bool on) {
    return Eventually(on ? "a compositing manager composites" : "no compositing manager runs", [&] {
      return (XGetSelectionOwner(Dpy(), Selection()) != None) == on && RootChildrenRedirected(Dpy()) == on;
    });
  }

  int AppDepth() {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(Dpy(), AppWindow(), &attributes) ? attributes.depth : 0;
  }

  // The drawing area below the toolbar, in root coordinates.
  Rect Drawing() {
    const Rect c = Client();
    return {c.x, c.y + toolbar::kHeight, c.width, c.height - toolbar::kHeight};
  }

  // The circle gauge at offset 7, its pixels below the toolbar once still.
  void ShowCircleGauge() {
    Click(toolbar::kCircle);
    TypeInto(toolbar::kEdit2, "7");
    // Read back once the program has taken every key.
    ASSERT_EQ(EditText(toolbar::kEdit2), "7");
    const Rect drawing = Drawing();
    // Drawn once the ruler's upright arm (column 0) has gone.
    ASSERT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
      return CountColour(img, {drawing.x, drawing.y, 1, drawing.height}, kBlack) == drawing.height
                 ? std::string("the ruler still shows")
                 : std::string();
    }));
    reference_ = SettledImage(drawing).Pixels();
    client_ = Client();
    // A pixel the gauge draws on and one it leaves see-through, in client
    // coordinates.
    for (size_t i = 0; i < reference_.size() && (!ink_ || !key_); ++i) {
      const Spot at{static_cast<int>(i) % drawing.width, toolbar::kHeight + static_cast<int>(i) / drawing.width};
      if (reference_[i] == kDesktop) {
        if (!key_) key_ = at;
      } else if (!ink_) {
        ink_ = at;
      }
    }
    ASSERT_TRUE(ink_ && key_) << "the gauge should draw some pixels and leave others see-through";
  }

  // The drawing area shows the reference with `beneath` where the desktop
  // showed.
  ScreenCheck ShowsReferenceOver(uint32_t beneath) {
    return [this, beneath](const ScreenImage& img) -> std::string {
      const std::vector<uint32_t>& now = img.Pixels();
      if (now.size() != reference_.size()) return "the drawing area changed size";
      const int width = client_.width;
      for (size_t i = 0; i < now.size(); ++i) {
        const int x = static_cast<int>(i) % width, y = toolbar::kHeight + static_cast<int>(i) / width;
        // The unframed window's corner grip is drawn over the gauge.
        if (unframed_ && x >= width - kGrip && y >= client_.height - kGrip) continue;
        const uint32_t expected = reference_[i] == kDesktop ? beneath : reference_[i];
        if (now[i] != expected) {
          char text[160];
          std::snprintf(text, sizeof text, "client (%d, %d) is %06x, not %06x", x, y, now[i], expected);
          return text;
        }
      }
      return {};
    };
  }

  // The window as it was: place and size, its pixels over the desktop, a
  // click on a key pixel passing to the desktop and one on the gauge not,
  // and above a window raised later.
  void ExpectWindowAsBefore(int depth) {
    EXPECT_TRUE(Eventually("the window's depth is " + std::to_string(depth), [&] { return AppDepth() == depth; }));
    const Rect c = Client();
    EXPECT_EQ(c.x, client_.x);
    EXPECT_EQ(c.y, client_.y);
    EXPECT_EQ(c.width, client_.width);
    EXPECT_EQ(c.height, client_.height);
    EXPECT_TRUE(ScreenShows(Drawing(), ShowsReferenceOver(kDesktop)));
    const Rect strip{c.x, c.y, c.width, toolbar::kHeight};
    EXPECT_EQ(CountColour(GrabScreen(Dpy(), strip), strip, kDesktop), 0) << "the toolbar should be opaque";

    Desk().TakePresses();
    // Events keep their order: a click on the gauge that leaked would
    // arrive first.
    Click(*ink_);
    Click(*key_);
    const std::vector<Press> presses = Desk().WaitForPresses(ScreenTimeout());
    ASSERT_EQ(presses.size(), 1u) << "only the click on the see-through pixel should reach the desktop";
    EXPECT_EQ(presses[0].rootX, c.x + key_->x);
    EXPECT_EQ(presses[0].rootY, c.y + key_->y);

    {
      PlainWindow other(Dpy(), "other", {100, 100, 1000, 600}, kRaisedRed);
      RequestActivate(Dpy(), other.Id());
      EXPECT_TRUE(ScreenShows({150, 150, 1, 1}, [&](const ScreenImage& img) {
        return AllPixels(img, {150, 150, 1, 1}, kRaisedRed, "the raised window");
      }));
      EXPECT_TRUE(ScreenShows(Drawing(), ShowsReferenceOver(kRaisedRed))) << "above the window raised later";
      EXPECT_TRUE(ScreenShows(strip, [&](const ScreenImage& img) {
        return AllPixels(img, {c.x + 588, c.y + 5, 8, 8}, 0xFFFFFF, "Panel7 above the window raised later");
      }));
    }
    RequestActivate(Dpy(), AppWindow());
    ASSERT_TRUE(Eventually("the program's window is active", [&] { return ActiveWindow(Dpy()) == AppWindow(); }));
  }

  int RootChildren() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy(), Session().Root(), &root, &parent, &children, &count)) return -1;
    if (children) XFree(children);
    return static_cast<int>(count);
  }
  // The root's children named as the program's drawing window is, mapped
  // or not: one while the shaped route shows, none on the translucent
  // route; any more were left behind.
  int DrawingWindows() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy(), Session().Root(), &root, &parent, &children, &count)) return -1;
    int found = 0;
    for (unsigned i = 0; i < count; ++i)
      if (WindowTitle(Dpy(), children[i]) == "drawing area") ++found;
    if (children) XFree(children);
    return found;
  }

  // At most as large as any style draws the grip.
  static constexpr int kGrip = 20;
  // The window manager leaves the shaped window unframed (kwin with its
  // compositing suspended): the grip shows in the corner.
  bool unframed_ = false;
  std::vector<uint32_t> reference_;
  Rect client_{};
  std::optional<Spot> ink_, key_;
};

// On openbox, with a compositing manager of the case's started and stopped
// by the test.
class CompositorSwitchTest : public CompositorSwitchFixture, public ::testing::WithParamInterface<CompositorCase> {
 protected:
  CompositorSwitchTest() { desktop_ = "openbox"; }

  void StartCompositor() {
    ProcessOptions options;
    options.argv = GetParam().argv;
    options.env["DISPLAY"] = Session().DisplayName();
    options.logPath = ArtifactDir() + "/" + GetParam().name + ".log";
    compositor_ = std::make_unique<Process>(options);
    ASSERT_TRUE(Compositing(true)) << GetParam().name;
  }
  void StopCompositor() {
    compositor_.reset();
    ASSERT_TRUE(Compositing(false));
  }

  std::unique_ptr<Process> compositor_;
};

TEST_P(CompositorSwitchTest, StartingAndStoppingLeavesTheWindowSeeThroughClickThroughAndOnTop) {
  StartApp();
  ASSERT_NO_FATAL_FAILURE(ShowCircleGauge());
  ASSERT_EQ(AppDepth(), 24) << "without a compositing manager the window is not translucent";

  const auto started = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  EXPECT_TRUE(ScreenShows(Drawing(), [&](const ScreenImage& img) {
    return AppDepth() == 32 ? ShowsReferenceOver(kDesktop)(img) : "the window is not translucent yet";
  }));
  std::cout << GetParam().name << " started: the window followed, redrawn, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms after the start\n";
  ExpectWindowAsBefore(32);
  EXPECT_EQ(EditText(toolbar::kEdit2), "7");

  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(StopCompositor());
  EXPECT_TRUE(ScreenShows(Drawing(), [&](const ScreenImage& img) {
    return AppDepth() == 24 ? ShowsReferenceOver(kDesktop)(img) : "the window is still translucent";
  }));
  std::cout << GetParam().name << " stopped: the window followed, redrawn, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped).count()
            << " ms after the stop\n";
  ExpectWindowAsBefore(24);
  EXPECT_EQ(EditText(toolbar::kEdit2), "7");
}

TEST_P(CompositorSwitchTest, StoppingLeavesNoKeyPixelBlackAndTheEntryFieldItsFocus) {
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  StartApp();
  ASSERT_NO_FATAL_FAILURE(ShowCircleGauge());
  ASSERT_EQ(AppDepth(), 32) << "with a compositing manager the window is translucent";

  ASSERT_NO_FATAL_FAILURE(StopCompositor());
  ExpectWindowAsBefore(24);
  // The focus stays in the entry field: keys typed go on into it.
  Click(toolbar::kEdit2);
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  ASSERT_TRUE(Eventually("the window is translucent again", [&] { return AppDepth() == 32; }));
  ASSERT_TRUE(Eventually("the program's window is active", [&] { return ActiveWindow(Dpy()) == AppWindow(); }));
  Input().Key(XK_End);
  Input().Type("5");
  EXPECT_EQ(EditText(toolbar::kEdit2), "75");
}

// Started during a capture, the change waits for its end: the frozen
// picture stays, and the window given back is the new route's.
TEST_P(CompositorSwitchTest, StartedDuringACaptureItIsFollowedOnLeavingIt) {
  StartApp();
  const Rect before = Client();
  Click(toolbar::kMesure);
  ASSERT_TRUE(Eventually("the window covers the whole screen", [&] {
    const Rect c = Client();
    return c.x == 0 && c.y == 0 && c.width == Session().Width() && c.height == Session().Height();
  }));
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  constexpr uint32_t kOtherDesktop = 0x4060A0;
  Desk().Fill(kOtherDesktop);
  const Rect probe = {1500, 900, 20, 20};
  EXPECT_TRUE(ScreenShows({0, 0, Session().Width(), Session().Height()}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, probe, kDesktop, "the frozen desktop"),
        AllPixels(img, {before.x, before.y + 20, 1, 60}, kBlack, "the ruler's upright arm in the picture"),
    });
  }));

  Click(toolbar::kLine);
  EXPECT_TRUE(Eventually("the window is back at its place and size, translucent", [&] {
    const Rect c = Client();
    return c.x == before.x && c.y == before.y && c.width == before.width && c.height == before.height &&
           AppDepth() == 32;
  })) << "client now at " << Client().x << "," << Client().y << " " << Client().width << "x" << Client().height
      << ", depth " << AppDepth();
  const Rect drawing = Drawing();
  EXPECT_TRUE(ScreenShows(drawing, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {drawing.x, drawing.y, 1, drawing.height}, kBlack, "the ruler's upright arm"),
        AllPixels(img, {drawing.x + 60, drawing.y, 540, 20}, kOtherDesktop, "the live desktop above the labels"),
    });
  }));
  Desk().TakePresses();
  ClickClient(0, 50);
  ClickClient(100, 60);
  const std::vector<Press> presses = Desk().WaitForPresses(ScreenTimeout());
  ASSERT_EQ(presses.size(), 1u) << "only the click on the see-through pixel should reach the desktop";
  EXPECT_EQ(presses[0].rootX, before.x + 100);
}

// A manager's selection taken and let go many times over, in bursts
// before the program gets to it and one change after another: the program
// ends on the route of the last state, with no window of an earlier one
// left, and follows a real manager after it.
TEST_P(CompositorSwitchTest, FlappingEndsOnTheLastStateWithNothingLeftBehind) {
  StartApp();
  ASSERT_NO_FATAL_FAILURE(ShowCircleGauge());
  ASSERT_EQ(DrawingWindows(), 1);
  const int rootChildren = RootChildren();
  // As a manager does: the selection taken and the windows redirected.
  auto take = [&] {
    const Window owner = XCreateSimpleWindow(Dpy(), Session().Root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(Dpy(), Selection(), owner, CurrentTime);
    XCompositeRedirectSubwindows(Dpy(), Session().Root(), CompositeRedirectManual);
    XSync(Dpy(), False);
    return owner;
  };
  auto letGo = [&](Window owner) {
    XDestroyWindow(Dpy(), owner);
    XCompositeUnredirectSubwindows(Dpy(), Session().Root(), CompositeRedirectManual);
    XSync(Dpy(), False);
  };
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) letGo(take());
    const Window owner = take();
    ASSERT_TRUE(Eventually("the window follows the selection taken", [&] { return AppDepth() == 32; }));
    letGo(owner);
    ASSERT_TRUE(Eventually("the window follows the selection let go", [&] { return AppDepth() == 24; }));
  }
  ExpectWindowAsBefore(24);
  EXPECT_EQ(DrawingWindows(), 1);
  EXPECT_TRUE(Eventually("the root has as many children as before", [&] { return RootChildren() == rootChildren; }))
      << RootChildren() << " now, " << rootChildren << " before";
  EXPECT_FALSE(App().Proc().Poll()) << "the program ended";

  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  ExpectWindowAsBefore(32);
  EXPECT_TRUE(Eventually("no drawing window is left", [&] { return DrawingWindows() == 0; }));
  EXPECT_EQ(EditText(toolbar::kEdit2), "7");
}

// Minimised when a manager starts, the window stays minimised, nothing of
// it on the screen, and comes back at its place, translucent, see-through,
// click-through and drawn.
TEST_P(CompositorSwitchTest, MinimisedItStaysSoAndComesBackOnTheNewRoute) {
  StartApp();
  ASSERT_NO_FATAL_FAILURE(ShowCircleGauge());
  const Window window = AppWindow();
  auto iconic = [&] {
    const std::vector<long> state = LongProperty(Dpy(), window, "WM_STATE");
    return !state.empty() && state[0] == IconicState;
  };
  RequestIconify(Dpy(), window);
  ASSERT_TRUE(Eventually("the window manager marks the window iconic", [&] { return iconic(); }));
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  const Rect area{client_.x - 10, client_.y - 30, client_.width + 20, client_.height + 40};
  EXPECT_TRUE(ScreenShows(area, [&](const ScreenImage& img) {
    return AllPixels(img, area, kDesktop, "where the minimised window was");
  }));
  EXPECT_TRUE(iconic()) << "still minimised";

  RequestActivate(Dpy(), window);
  ExpectWindowAsBefore(32);
}

INSTANTIATE_TEST_SUITE_P(
    Openbox, CompositorSwitchTest,
    ::testing::Values(CompositorCase{"xcompmgr", {"xcompmgr"}},
                      CompositorCase{"picom", {"picom", "--config", "/dev/null", "--backend", "xrender"}}),
    [](const ::testing::TestParamInfo<CompositorCase>& param) { return std::string(param.param.name); });

// kwin suspending its compositing (as Alt+Shift+F12 does) and resuming it,
// asked on its session bus. Suspended, kwin keeps the compositing manager's
// selection and only stops redirecting the windows.
class KwinCompositingSwitchTest : public CompositorSwitchFixture {
 protected:
  KwinCompositingSwitchTest() { desktop_ = "kwin"; }

  void AskKwin(const std::string& method) {
    ProcessOptions options;
    options.argv = {"dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Compositor",
                    "org.kde.kwin.Compositing." + method};
    options.env["DBUS_SESSION_BUS_ADDRESS"] = Session().SessionBusAddress();
    options.logPath = ArtifactDir() + "/dbus-send-" + method + ".log";
    Process call(options);
    const std::optional<ExitStatus> status = call.WaitFor(kStartTimeout);
    ASSERT_TRUE(status && status->exited && status->code == 0)
        << "kwin did not take " << method << " (see " << options.logPath << ")";
  }

  // The window has the depth of its new route and is back at its place:
  // until kwin has framed the new window its client area is not there.
  ::testing::AssertionResult MadeAnewAtItsPlace(int depth) {
    return Eventually("the window made anew at its place, its depth " + std::to_string(depth), [&] {
      const Rect c = Client();
      return AppDepth() == depth && c.x == client_.x && c.y == client_.y;
    });
  }
};

TEST_F(KwinCompositingSwitchTest, SuspendedAndResumedTheWindowStaysSeeThroughAndClickThrough) {
  StartApp();
  ASSERT_NO_FATAL_FAILURE(ShowCircleGauge());
  ASSERT_EQ(AppDepth(), 32) << "with kwin compositing the window is translucent";

  const auto suspended = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(AskKwin("suspend"));
  ASSERT_TRUE(Eventually("kwin no longer redirects the windows", [&] { return !RootChildrenRedirected(Dpy()); }));
  ASSERT_NE(XGetSelectionOwner(Dpy(), Selection()), static_cast<Window>(None)) << "kwin keeps its selection";
  unframed_ = true;
  ASSERT_TRUE(MadeAnewAtItsPlace(24));
  EXPECT_TRUE(ScreenShows(Drawing(), ShowsReferenceOver(kDesktop)));
  std::cout << "kwin suspended: the window followed, redrawn, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - suspended)
                   .count()
            << " ms after the ask\n";
  ExpectWindowAsBefore(24);

  const auto resumed = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(AskKwin("resume"));
  ASSERT_TRUE(Compositing(true));
  unframed_ = false;
  ASSERT_TRUE(MadeAnewAtItsPlace(32));
  EXPECT_TRUE(ScreenShows(Drawing(), ShowsReferenceOver(kDesktop)));
  std::cout << "kwin resumed: the window followed, redrawn, "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - resumed)
                   .count()
            << " ms after the ask\n";
  ExpectWindowAsBefore(32);
  EXPECT_EQ(EditText(toolbar::kEdit2), "7");
}

}  // namespace
}  // namespace e2e
