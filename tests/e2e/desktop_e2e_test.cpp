// The X11 desktops people run (mutter, gnome-shell, kwin and xfwm4 with
// and without compositing, openbox with picom), each started headless on a
// bus of its own: it comes up managing and framing windows, compositing
// where it does, and ends with nothing left running; the program opens on
// it with its window mapped, framed as that desktop frames it, and its
// ruler on the screen.

#include <cctype>
#include <filesystem>
#include <iostream>

#include "app_fixture.h"
#include "desktop_fixtures.h"
#include "desktops.h"
#include "process_sweep.h"
#include "screen_checks.h"
#include "window_cases.h"
#include "x_composite.h"

namespace e2e {
namespace {

class DesktopTest : public AppFixture, public ::testing::WithParamInterface<Desktop> {
 protected:
  DesktopTest() { desktop_ = GetParam().name; }

  Window CompositingManager() {
    const Atom selection =
        XInternAtom(Dpy(), ("_NET_WM_CM_S" + std::to_string(DefaultScreen(Dpy()))).c_str(), False);
    return XGetSelectionOwner(Dpy(), selection);
  }
  // The window the window manager put `client` into, or the root when none.
  Window ParentOf(Window client) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy(), client, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
  }
};

TEST_P(DesktopTest, ComesUpManagingFramingAndCompositingAsItDoes) {
  // For the time a test suite on these desktops takes.
  std::cout << "[ desktop  ] " << GetParam().name << " came up in " << Session().StartTime().count() << " ms\n";
  RecordProperty("desktop_start_ms", static_cast<int>(Session().StartTime().count()));

  // A compositing manager owns its selection and holds the redirection of
  // the root's children (xfwm4 can own the one without the other).
  if (Composites(GetParam())) {
    EXPECT_NE(CompositingManager(), static_cast<Window>(None)) << "nothing owns _NET_WM_CM_S0";
    EXPECT_TRUE(RootChildrenRedirected(Dpy())) << "nothing redirects the root's children";
  } else {
    EXPECT_EQ(CompositingManager(), static_cast<Window>(None)) << "a compositing manager runs";
    EXPECT_FALSE(RootChildrenRedirected(Dpy())) << "something redirects the root's children";
  }

  // The tests' clicks wait until the window manager has handled them.
  EXPECT_TRUE(Session().SyncWithWindowManager()) << "the window manager did not settle in time";

  constexpr uint32_t kRed = 0xB22222;
  PlainWindow plain(Dpy(), "plain", {300, 200, 400, 300}, kRed);
  EXPECT_TRUE(Eventually("a plain window is put into a frame with a title bar", [&] {
    const std::optional<std::vector<long>> extents = FrameExtents(Dpy(), plain.Id());
    return extents && (*extents)[2] > 0 && ParentOf(plain.Id()) != Session().Root();
  }));
  // Painted where it is, by the server or the compositing manager.
  const std::optional<Rect> at = ClientRect(Dpy(), plain.Id());
  ASSERT_TRUE(at);
  const Rect middle{at->x + at->width / 2 - 10, at->y + at->height / 2 - 10, 20, 20};
  EXPECT_TRUE(ScreenShows(middle, [&](const ScreenImage& img) { return AllPixels(img, middle, kRed, "plain window"); }));
  // The backdrop shows beside it.
  const Rect beside{at->x + at->width + 100, at->y, 20, 20};
  EXPECT_TRUE(ScreenShows(beside, [&](const ScreenImage& img) { return AllPixels(img, beside, kDesktop, "backdrop"); }));
}

TEST_P(DesktopTest, OpensTheWindowFramedAsTheDesktopFramesItWithTheRulerOnScreen) {
  StartApp();
  const Window window = AppWindow();
  EXPECT_EQ(WindowTitle(Dpy(), window), "Glasslate");
  EXPECT_TRUE(WindowIsViewable(Dpy(), window));
  const std::optional<std::vector<long>> extents = FrameExtents(Dpy(), window);
  // Where a compositing manager runs the window is translucent, not shaped:
  // every window manager frames it.
  if (GetParam().framesShapedClients || Composites(GetParam())) {
    ASSERT_TRUE(extents) << "no _NET_FRAME_EXTENTS";
    EXPECT_GT((*extents)[2], 0) << "the window should have a frame with a title bar";
  } else {
    EXPECT_TRUE(!extents || (*extents)[2] == 0) << "this desktop gives a shaped window no title bar";
  }
  // The upright arm at column 0 and the 20-pixel tick at x = 42 (rows
  // 65..83), black where they belong.
  const Rect c = Client();
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {c.x, c.y + toolbar::kHeight, 1, c.height - toolbar::kHeight}, kBlack, "upright arm"),
        AllPixels(img, {c.x + 42, c.y + 65, 1, 19}, kBlack, "20-px tick at x = 42"),
    });
  }));
}

// Every process the desktop started, the window manager's bus-started
// helpers too, ends with the session.
TEST(DesktopProcesses, NoneOutlivesItsSession) {
  for (const Desktop& desktop : MajorDesktops()) {
    SCOPED_TRACE(desktop.name);
    XSessionOptions options;
    ApplyDesktop(options, desktop.name);
    options.logDir = std::string(GLASSLATE_ARTIFACTS) + "/DesktopProcesses." + desktop.name;
    std::filesystem::remove_all(options.logDir);
    std::filesystem::create_directories(options.logDir);
    std::string mark;
    {
      XSession session(options);
      mark = session.ProcessMark();
      ASSERT_FALSE(mark.empty());
      EXPECT_FALSE(ProcessesWithEnvironmentEntry(mark).empty()) << "the mark finds none of its processes";
    }
    std::string left;
    for (const FoundProcess& p : ProcessesWithEnvironmentEntry(mark)) left += " " + p.command;
    EXPECT_EQ(left, "") << "still running after the session ended";
  }
}

std::string NameOf(const ::testing::TestParamInfo<Desktop>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(MajorDesktops, DesktopTest, ::testing::ValuesIn(MajorDesktops()), NameOf);

// The window's typed cases (window_cases.h) on each desktop, one a line.
using DesktopsSeeingThrough = ::testing::Types<
    OnMutter,
    OnGnomeShell,
    OnKwin,
    OnKwinNoCompositor,
    OnXfwm4,
    OnXfwm4Compositor,
    OnOpenboxPicom,
    OnOpenboxPicomGlx>;
INSTANTIATE_TYPED_TEST_SUITE_P(OnDesktops, WindowCasesTest, DesktopsSeeingThrough);

}  // namespace
}  // namespace e2e
