// The drawing follows the window's frame: after the window manager moves or
// resizes it, after a minimise and restore, and while the user drags it by
// its title bar. Everything here is read from the screen, so it holds
// whether the drawing is part of the top-level window or a window of its own
// kept under it.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "app_fixture.h"
#include "ruler_pixels.h"
#include "screen_checks.h"

// After gtest (through app_fixture.h), whose names Xlib's macros would clash with.
#include <X11/Xutil.h>

namespace e2e {
namespace {

constexpr int kClientWidth = 606;
constexpr int kClientHeight = 84;
// Desktop checked around the frame: where a drawing left behind or thrown
// off would show.
constexpr int kMargin = 80;

struct Extents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// `framed`: whether the desktop frames the window; kwin leaves a window it
// does not frame without _NET_FRAME_EXTENTS.
Extents ExtentsOf(Display* display, Window window, bool framed) {
  const std::optional<std::vector<long>> e = FrameExtents(display, window);
  if (!e && !framed) return {};
  if (!e) throw std::runtime_error("the window has no _NET_FRAME_EXTENTS");
  return {static_cast<int>((*e)[0]), static_cast<int>((*e)[1]), static_cast<int>((*e)[2]),
          static_cast<int>((*e)[3])};
}

Rect Outer(const Rect& client, const Extents& e) {
  return {client.x - e.left, client.y - e.top, client.width + e.left + e.right, client.height + e.top + e.bottom};
}

// The smallest rectangle holding both, grown by kMargin and kept on the
// screen.
Rect Around(const Rect& a, const Rect& b, int screenWidth, int screenHeight) {
  const int x0 = std::max(0, std::min(a.x, b.x) - kMargin);
  const int y0 = std::max(0, std::min(a.y, b.y) - kMargin);
  const int x1 = std::min(screenWidth, std::max(a.x + a.width, b.x + b.width) + kMargin);
  const int y1 = std::min(screenHeight, std::max(a.y + a.height, b.y + b.height) + kMargin);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Place(int x, int y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ")";
  return text;
}

std::string RectText(const Rect& r) {
  return Place(r.x, r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// Whether `seen` is the desktop darkened alike in every channel, by at most
// 60 %: a compositor's shadow over it. What a window leaves behind (the
// ruler's black, the toolbar's and the title bar's greys) is none of that.
bool ShadowedDesktop(uint32_t seen) {
  double low = 1, high = 0;
  for (int shift : {16, 8, 0}) {
    const double f = static_cast<double>((seen >> shift) & 0xFF) / ((kDesktop >> shift) & 0xFF);
    low = std::min(low, f);
    high = std::max(high, f);
  }
  return high <= 1 && low >= 0.4 && high - low <= 0.04;
}

// Every pixel of `area` outside `frame` is the desktop; within `shadowReach`
// of the frame, the desktop under the window's shadow is let pass too.
std::string DesktopAround(const ScreenImage& img, const Rect& area, const Rect& frame, int shadowReach) {
  const Rect shadow{frame.x - shadowReach, frame.y - shadowReach, frame.width + 2 * shadowReach,
                    frame.height + 2 * shadowReach};
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (Inside(frame, x, y)) continue;
      const uint32_t seen = img.At(x, y);
      if (seen == kDesktop || (Inside(shadow, x, y) && ShadowedDesktop(seen))) continue;
      return "outside the frame " + RectText(frame) + ": " + ColourText(seen) + " at " + Place(x, y) +
             " where the desktop should show";
    }
  return {};
}

// Whether a toolbar pixel lies inside one of the entry fields (Edit1 at
// 88,0 and Edit2 at 408,0, 33 wide), where the text caret may blink.
bool InEntryField(int x, int y) { return y < toolbar::kHeight && ((x >= 88 && x < 121) || (x >= 408 && x < 441)); }

// The client area at `client` shows, pixel for pixel, what `expected` (an
// image of exactly a client area) holds: the toolbar, the ruler and the
// see-through desktop between its ticks. The one thing let pass is the text
// caret: a single column inside an entry field, black on the field's white,
// that blinks, and goes when the window loses the focus.
std::string SameClient(const ScreenImage& img, const Rect& client, const ScreenImage& expected) {
  if (client.width != expected.Width() || client.height != expected.Height())
    return "the client area is " + RectText(client) + ", not " + std::to_string(expected.Width()) + "x" +
           std::to_string(expected.Height());
  std::optional<int> caretColumn;
  for (int y = 0; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x) {
      const uint32_t want = expected.At(expected.X() + x, expected.Y() + y);
      const uint32_t seen = img.At(client.x + x, client.y + y);
      if (seen == want) continue;
      const bool caretLike = InEntryField(x, y) && (seen == kBlack || seen == 0xFFFFFF) &&
                             (want == kBlack || want == 0xFFFFFF) && caretColumn.value_or(x) == x;
      if (caretLike) {
        caretColumn = x;
        continue;
      }
      return "client pixel " + Place(x, y) + " (at " + Place(client.x + x, client.y + y) + ") is " +
             ColourText(seen) + ", not " + ColourText(want);
    }
  return {};
}

// A table row's name, for the test's name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

// The ruler's bottom-left corner (see ruler_pixels.h) of a client area of
// any size: the ruler stands on the bottom edge.
Rect CornerOf(const Rect& client) {
  return {client.x, client.y + client.height - kRulerCorner.height, kRulerCorner.width, kRulerCorner.height};
}

// The client area exactly as drawn at `client`, and the desktop all around
// its frame within `area`, save the shadow and the outline `desktop` draws.
ScreenCheck ExactlyAt(const Rect& area, const Rect& client, const Extents& e, const ScreenImage& expected,
                      const Desktop& desktop) {
  Rect frame = Outer(client, e);
  // An outline drawn around the frame (1 px, blending into the shadow over
  // a second) is the frame's as well.
  if (desktop.drawsOutline) frame = {frame.x - 2, frame.y - 2, frame.width + 4, frame.height + 4};
  const int shadowReach = desktop.shadowReach;
  return [=](const ScreenImage& img) {
    return FirstProblem({SameClient(img, client, expected), DesktopAround(img, area, frame, shadowReach)});
  };
}

void SendMoveResize(Display* display, Window window, const Rect& client) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  // Static gravity (x, y name the client's corner), x, y, width and height
  // given (bits 8..11), from a pager (2 << 12).
  e.xclient.data.l[0] = StaticGravity | (0xF << 8) | (2 << 12);
  e.xclient.data.l[1] = client.x;
  e.xclient.data.l[2] = client.y;
  e.xclient.data.l[3] = client.width;
  e.xclient.data.l[4] = client.height;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

class FollowTest : public AppFixture {
 protected:
  // Waits until the client area is drawn whole at its size where it stands,
  // and returns an image of it: what it must show wherever it is moved.
  ScreenImage DrawnClient(Window window) {
    const std::optional<Rect> c = ClientRect(Dpy(), window);
    if (!c) throw std::runtime_error("cannot read the program window's place");
    // The ruler's corner on the bottom edge tells the drawing has caught up
    // with the size; only ink and desktop below the toolbar and the desktop
    // beside it, that a compositor has painted over the frame's old edge.
    // After a resize, the old drawing can linger beside the new corner for a
    // while.
    const Rect corner = CornerOf(*c);
    // Beside the corner grip of an unframed window, and above it.
    const Rect grip = SizeGrip();
    const Rect below{c->x, c->y + toolbar::kHeight, c->width - grip.width, c->height - toolbar::kHeight};
    const Rect aboveGrip{below.x + below.width, below.y, grip.width, below.height - grip.height};
    const Rect beside{c->x + kClientWidth, c->y, c->width - kClientWidth, toolbar::kHeight};
    // Nothing left of an earlier drawing above the labels of the base arm.
    const Rect above{c->x + 60, c->y + toolbar::kHeight, c->width - 60, c->height - toolbar::kHeight - 50};
    const ::testing::AssertionResult drawn = ScreenShows(*c, [&](const ScreenImage& img) {
      return FirstProblem({RulerCornerProblem(img, corner, kBlack, kDesktop),
                           OnlyColours(img, below, {kBlack, kDesktop}, "below the toolbar"),
                           grip.width > 0 ? OnlyColours(img, aboveGrip, {kBlack, kDesktop}, "above the grip") : "",
                           AllPixels(img, beside, kDesktop, "beside the toolbar"),
                           AllPixels(img, above, kDesktop, "above the base arm's labels")});
    });
    if (!drawn) throw std::runtime_error("the client area at " + RectText(*c) + " is not drawn: " + drawn.message());
    return SettledImage(*c);
  }

  // Has the window manager move and size the client area (as a pager does)
  // and waits until it stands there.
  ::testing::AssertionResult MoveClient(Window window, const Rect& client) {
    SendMoveResize(Dpy(), window, client);
    return Eventually("the client area stands at " + RectText(client), [&] {
      const Rect c = ClientOf(window);
      return c.x == client.x && c.y == client.y && c.width == client.width && c.height == client.height;
    });
  }

  Rect ClientOf(Window window) {
    const std::optional<Rect> c = ClientRect(Dpy(), window);
    if (!c) throw std::runtime_error("cannot read the program window's place");
    return *c;
  }
};

using WindowFollowTest = FollowTest;

// --- Move and resize by the window manager ---------------------------------

enum class Request {
  // _NET_MOVERESIZE_WINDOW to the root, as a pager sends it (client place).
  NetMoveResize,
  // A ConfigureWindow on the client, which the window manager gets as a
  // ConfigureRequest (the window's gravity decides where the frame goes).
  Configure,
};

struct FrameChange {
  const char* name;
  Request request;
  int dx, dy;  // from the client's opening place
  int width, height;
};

void PrintTo(const FrameChange& change, std::ostream* out) { *out << change.name; }

// On a screen with room beside the places the window is moved between.
class WindowFollowMoveTest : public FollowTest, public ::testing::WithParamInterface<FrameChange> {
 protected:
  WindowFollowMoveTest() {
    screenWidth_ = 2560;
    screenHeight_ = 1600;
  }
};


TEST_P(WindowFollowMoveTest, DrawingIsAtTheNewClientPlaceAndNowhereElse) {
  const FrameChange change = GetParam();
  StartApp();
  const Window window = AppWindow();
  const Extents e = ExtentsOf(Dpy(), window, WindowFramed());
  const Rect before = ClientOf(window);
  ASSERT_EQ(before.width, kClientWidth);
  ASSERT_EQ(before.height, kClientHeight);

  // What the client area shows at the new size, drawn by a resize in place
  // (window_e2e_test.cpp checks that on its own) at a spot aside, top right:
  // under fluxbox, xcompmgr leaves the last rows and column of a window that
  // shrinks on the screen (frame border, handle and the drawing's bottom
  // row), even after the window has moved on, so the shrink back to the
  // opening size happens where this test does not look.
  ScreenImage expected;
  std::optional<Rect> asideFrame;
  if (change.width != before.width || change.height != before.height) {
    const Rect aside{Session().Width() - change.width - e.right - 40, e.top + 40, before.width, before.height};
    ASSERT_TRUE(MoveClient(window, aside));
    ASSERT_TRUE(ResizeClient(change.width, change.height));
    expected = DrawnClient(window);
    asideFrame = Outer(ClientOf(window), e);
    ASSERT_TRUE(ResizeClient(before.width, before.height));
    ASSERT_TRUE(MoveClient(window, before));
    DrawnClient(window);
  } else {
    expected = DrawnClient(window);
  }

  const Rect target{before.x + change.dx, before.y + change.dy, change.width, change.height};
  if (change.request == Request::NetMoveResize) {
    SendMoveResize(Dpy(), window, target);
  } else {
    XMoveResizeWindow(Dpy(), window, target.x, target.y, static_cast<unsigned>(target.width),
                      static_cast<unsigned>(target.height));
    XFlush(Dpy());
  }
  // Where the client lands for a ConfigureRequest depends on the gravity
  // the window manager applies: its corner at the requested place or the
  // frame's. Either way it has moved by about the requested offset.
  Rect after;
  ASSERT_TRUE(Eventually("the client area is " + std::to_string(target.width) + "x" +
                             std::to_string(target.height) + " near " + Place(target.x, target.y),
                         [&] {
                           after = ClientOf(window);
                           return after.width == target.width && after.height == target.height &&
                                  std::abs(after.x - target.x) <= e.left + e.right &&
                                  std::abs(after.y - target.y) <= e.top + e.bottom;
                         }));
  if (change.request == Request::NetMoveResize) {
    EXPECT_EQ(after.x, target.x);
    EXPECT_EQ(after.y, target.y);
  }
  const Rect area = Around(Outer(before, e), Outer(after, e), Session().Width(), Session().Height());
  if (asideFrame) {
    ASSERT_FALSE(Overlap(area, *asideFrame)) << "the spot aside lies in the area looked at";
  }
  EXPECT_TRUE(ScreenShows(area, ExactlyAt(area, after, e, expected, Session().DesktopRunning())))
      << "moved from " << RectText(before) << " to " << RectText(after);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, WindowFollowMoveTest,
    ::testing::Values(FrameChange{"MovedByPager", Request::NetMoveResize, 300, 200, kClientWidth, kClientHeight},
                      FrameChange{"MovedAndEnlargedByPager", Request::NetMoveResize, -200, 150, 900, 300},
                      FrameChange{"MovedByConfigure", Request::Configure, 250, -150, kClientWidth, kClientHeight},
                      FrameChange{"MovedAndResizedByConfigure", Request::Configure, 400, 300, 700, 160}),
    CaseName<FrameChange>);

// --- Minimise and restore --------------------------------------------------

enum class Restore {
  // _NET_ACTIVE_WINDOW, as a taskbar does.
  Activate,
  // Mapping the client again, as ICCCM has a client leave the iconic state.
  Map,
};

struct RestoreCase {
  const char* name;
  Restore restore;
};

void PrintTo(const RestoreCase& row, std::ostream* out) { *out << row.name; }

class WindowFollowIconifyTest : public FollowTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(WindowFollowIconifyTest, NothingShowsWhileMinimisedAndAllReturnsInPlace) {
  StartApp();
  const Window window = AppWindow();
  const Extents e = ExtentsOf(Dpy(), window, WindowFramed());
  const Rect before = ClientOf(window);
  const ScreenImage expected = DrawnClient(window);
  const Rect area = Around(Outer(before, e), Outer(before, e), Session().Width(), Session().Height());

  RequestIconify(Dpy(), window);
  ASSERT_TRUE(Eventually("the window manager marks the window iconic (WM_STATE)", [&] {
    const std::vector<long> state = LongProperty(Dpy(), window, "WM_STATE");
    return !state.empty() && state[0] == IconicState;
  }));
  // Neither the frame, the toolbar nor any pixel of the drawing: only the
  // desktop where the window was.
  EXPECT_TRUE(ScreenShows(area, [&](const ScreenImage& img) {
    return AllPixels(img, area, kDesktop, "where the minimised window was");
  }));

  if (GetParam().restore == Restore::Activate) {
    RequestActivate(Dpy(), window);
  } else {
    XMapWindow(Dpy(), window);
    XFlush(Dpy());
  }
  ASSERT_TRUE(Eventually("the window is viewable again", [&] { return WindowIsViewable(Dpy(), window); }));
  EXPECT_TRUE(ScreenShows(area, ExactlyAt(area, before, e, expected, Session().DesktopRunning())))
      << "client area now at " << RectText(ClientOf(window)) << ", was at " << RectText(before);
}

INSTANTIATE_TEST_SUITE_P(Restore, WindowFollowIconifyTest,
                         ::testing::Values(RestoreCase{"ByActivation", Restore::Activate},
                                           RestoreCase{"ByMapping", Restore::Map}),
                         CaseName<RestoreCase>);

// --- Shrinking in place ----------------------------------------------------

// Back from a large size to the opening one: the desktop shows everywhere
// the larger frame and drawing stood, and the client area exactly as it
// was drawn at that size before.
TEST_F(WindowFollowTest, ShrinkingLeavesNothingOfTheLargerDrawingBehind) {
  StartApp();
  const Window window = AppWindow();
  const Extents e = ExtentsOf(Dpy(), window, WindowFramed());
  const Rect before = ClientOf(window);
  const ScreenImage expected = DrawnClient(window);

  ASSERT_TRUE(ResizeClient(1000, 400));
  DrawnClient(window);
  const Rect large = ClientOf(window);
  ASSERT_TRUE(ResizeClient(before.width, before.height));
  const Rect after = ClientOf(window);
  const Rect area = Around(Outer(large, e), Outer(after, e), Session().Width(), Session().Height());
  EXPECT_TRUE(ScreenShows(area, ExactlyAt(area, after, e, expected, Session().DesktopRunning())))
      << "shrunk from " << RectText(large) << " to " << RectText(after);
}

// --- Dragging by the title bar ---------------------------------------------

constexpr int kStep = 40;

// Whether the ruler's corner (the upright arm with its ticks and the base
// ticks beside it) shows within kStep of the client's on either axis.
bool RulerNear(const ScreenImage& img, const Rect& client) {
  const Rect corner = CornerOf(client);
  for (int dy = -kStep; dy <= kStep; ++dy)
    for (int dx = -kStep; dx <= kStep; ++dx) {
      const Rect at{corner.x + dx, corner.y + dy, corner.width, corner.height};
      if (RulerCornerProblem(img, at, kBlack, kDesktop).empty()) return true;
    }
  return false;
}

TEST_F(WindowFollowTest, DrawingKeepsUpWithADragByTheTitleBar) {
  StartApp();
  const Window window = AppWindow();
  const Extents e = ExtentsOf(Dpy(), window, WindowFramed());
  const Rect before = ClientOf(window);
  const ScreenImage expected = DrawnClient(window);

  // Grab the title bar in its middle, clear of the buttons at either end.
  const int grabX = before.x + before.width / 2;
  const int grabY = before.y - e.top / 2;
  Input().MoveTo(grabX, grabY);
  Input().Press(1);
  // Openbox starts a move only once the pointer has gone past its drag
  // threshold, and moves the frame from the next motion on; fluxbox starts
  // it at the first motion and counts from there. A nudge first, so that
  // every step below moves the frame.
  constexpr int kNudge = 12;
  Input().MoveTo(grabX + kNudge, grabY);
  // The window manager has handled the nudge before the place is read: a
  // frame it moved afterwards would look like the first step's move.
  Session().SyncWithWindowManager();
  constexpr std::array<std::pair<int, int>, 7> kMoves = {
      {{kStep, 0}, {kStep, kStep}, {0, kStep}, {kStep, kStep}, {kStep, 0}, {0, -kStep}, {-kStep, kStep}}};
  int pointerX = grabX + kNudge, pointerY = grabY;
  Rect last = ClientOf(window);
  for (size_t i = 0; i < kMoves.size(); ++i) {
    pointerX += kMoves[i].first;
    pointerY += kMoves[i].second;
    Input().MoveTo(pointerX, pointerY);
    ASSERT_TRUE(Eventually("the frame follows move " + std::to_string(i + 1) + " to " + Place(pointerX, pointerY), [&] {
      const Rect now = ClientOf(window);
      return now.x != last.x || now.y != last.y;
    })) << "the client stayed at " << RectText(last);
    // The client's place as the X server has it now; the drawing may still
    // be on its way from the previous place, but no further behind.
    Rect now;
    EXPECT_TRUE(Eventually("the ruler lies within " + std::to_string(kStep) + " px of the client after move " +
                               std::to_string(i + 1),
                           [&] {
                             now = ClientOf(window);
                             const Rect corner = CornerOf(now);
                             const Rect look{corner.x - kStep, corner.y - kStep, corner.width + 2 * kStep,
                                             corner.height + 2 * kStep};
                             return RulerNear(Grab(look), now);
                           }))
        << "client at " << RectText(now);
    last = now;
  }
  Input().Release(1);

  // Once let go the window stays where the pointer took it, and the drawing
  // is there exactly. Openbox keeps the pointer on the spot of the title bar
  // it pressed; fluxbox takes the spot where the first motion (the nudge)
  // found it, so there the frame lags the pointer by the nudge.
  const int travelX = pointerX - grabX, travelY = pointerY - grabY;
  Rect after;
  ASSERT_TRUE(Eventually("the client area rests " + Place(travelX, travelY) + " (or, from the nudge, " +
                             Place(travelX - kNudge, travelY) + ") from where it was",
                         [&] {
                           after = ClientOf(window);
                           return (after.x == before.x + travelX || after.x == before.x + travelX - kNudge) &&
                                  after.y == before.y + travelY;
                         }))
      << "it is at " << RectText(after) << ", was at " << RectText(before);
  const Rect area = Around(Outer(before, e), Outer(after, e), Session().Width(), Session().Height());
  EXPECT_TRUE(ScreenShows(area, ExactlyAt(area, after, e, expected, Session().DesktopRunning())));
}

}  // namespace
}  // namespace e2e
