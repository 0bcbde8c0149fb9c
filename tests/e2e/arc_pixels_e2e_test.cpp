// Flat arcs on the frozen desktop, read back from the X server: every pixel
// the arc inverts lies on the ellipse of its box, the arc runs from the
// first point to the second through the pointer, and sweeping the pointer
// back and forth across the chord leaves exactly what one move leaves.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "capture/arc_measure.h"
#include "app/layout.h"
#include "platform/recording_canvas.h"
#include "screen_checks.h"

namespace e2e {
namespace {

using glasslate::TPoint;
using Real = long double;

constexpr uint32_t kInverted = ~kDesktop & 0xFFFFFFu;

struct Box {
  int32_t l, t, r, b;
};

// The box the program draws the arc in, from its own measuring code.
Box ArcBox(TPoint p, TPoint q, TPoint r) {
  glasslate::RecordingCanvas canvas{96, glasslate::WindowFont(96)};
  glasslate::DrawArcMeasureOn(canvas, {p, q, r, 2, 96 / 25.4 * 1.025, 3.141592654, 0.017453292522222223});
  const auto arcs = canvas.CallsOf(glasslate::DrawOp::Arc);
  if (arcs.size() != 1) return {0, 0, 0, 0};
  const auto& a = arcs[0].args;
  return {std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]), std::max(a[1], a[3])};
}

// How far a pixel is from the ellipse inscribed in the box (right column
// and bottom row left out), along its row or its column, whichever is less.
Real OffTheCurve(const Box& box, int x, int y) {
  const Real cx = (Real(box.l) + box.r - 1) / 2, cy = (Real(box.t) + box.b - 1) / 2;
  const Real a = (Real(box.r) - box.l - 1) / 2, b = (Real(box.b) - box.t - 1) / 2;
  const Real dx = x - cx, dy = y - cy;
  Real best = INFINITY;
  if (std::fabs(dy) <= b) best = std::fabs(std::fabs(dx) - a * std::sqrt(std::max(Real(0), 1 - (dy / b) * (dy / b))));
  if (std::fabs(dx) <= a)
    best = std::min(best, std::fabs(std::fabs(dy) - b * std::sqrt(std::max(Real(0), 1 - (dx / a) * (dx / a)))));
  return best;
}

struct Pixel {
  int x, y;
};

Real Nearest(const std::vector<Pixel>& pixels, TPoint to) {
  Real best = INFINITY;
  for (const Pixel& px : pixels) best = std::min(best, std::hypot(Real(px.x) - to.x, Real(px.y) - to.y));
  return best;
}

std::string Differences(const ScreenImage& got, const ScreenImage& want) {
  long count = 0;
  std::string first;
  for (int y = want.Y(); y < want.Y() + want.Height(); ++y)
    for (int x = want.X(); x < want.X() + want.Width(); ++x)
      if (got.At(x, y) != want.At(x, y) && count++ == 0)
        first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + ColourText(got.At(x, y)) +
                " instead of " + ColourText(want.At(x, y));
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

class ArcPixelsTest : public AppFixture {};

TEST_F(ArcPixelsTest, FlatArcsLieOnTheirCirclesAndASweepLeavesWhatOneMoveLeaves) {
  StartApp();
  Click(toolbar::kArc);
  const Rect screen{0, 0, Session().Width(), Session().Height()};
  ASSERT_TRUE(Eventually("the window covers the whole screen", [&] {
    const Rect c = Client();
    return c.x == 0 && c.y == 0 && c.width == screen.width && c.height == screen.height;
  }));

  // Long chords low on the screen, clear of the window pictured in the
  // snapshot; the pointer `sagitta` pixels above the chord's middle.
  struct FlatArc {
    const char* what;
    TPoint p, q;
    int sagitta;
  };
  const FlatArc arcs[] = {
      {"radius about 3,700 px", {100, 900}, {1800, 700}, 100},
      {"radius about 6,600 px", {150, 1000}, {1750, 850}, 50},
      {"radius about 30,000 px", {60, 760}, {1860, 640}, 12},
      {"radius about 180,000 px", {100, 950}, {1800, 900}, 2},
  };
  for (const FlatArc& arc : arcs) {
    SCOPED_TRACE(arc.what);
    const Real dx = arc.q.x - arc.p.x, dy = arc.q.y - arc.p.y, len = std::hypot(dx, dy);
    const Real mx = (arc.p.x + arc.q.x) / 2.0L, my = (arc.p.y + arc.q.y) / 2.0L;
    const Real nx = dy / len, ny = -dx / len;  // a quarter turn to the left of p->q: upwards
    const auto across = [&](Real d, Real along) {
      return TPoint{static_cast<int32_t>(std::lround(mx + d * nx + along * dx / len)),
                    static_cast<int32_t>(std::lround(my + d * ny + along * dy / len))};
    };
    const TPoint r = across(arc.sagitta, 0);
    const Box box = ArcBox(arc.p, arc.q, r);
    ASSERT_GT(box.r - box.l, 0) << "no arc drawn for these points";
    const Rect labels{r.x + 10, r.y - 10, 130, 35};
    const auto labelsShown = [&] {
      return CountColour(GrabScreen(Dpy(), labels), labels, kBlack) > 20;
    };

    // One measurement: p, q and one move to the pointer.
    Input().Click(arc.p.x, arc.p.y);
    Input().Click(arc.q.x, arc.q.y);
    Input().MoveTo(r.x, r.y);
    ASSERT_TRUE(Eventually("the arc's labels beside the pointer", labelsShown));
    const ScreenImage once = SettledImage(screen);

    // Every inverted pixel in a band around the chord lies on the ellipse.
    std::vector<Pixel> onArc;
    const int top = std::min(arc.p.y, arc.q.y) - arc.sagitta - 20, bottom = std::max(arc.p.y, arc.q.y) + 20;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < screen.width; ++x)
        if (once.At(x, y) == kInverted) onArc.push_back({x, y});
    ASSERT_GT(onArc.size(), static_cast<size_t>(arc.q.x - arc.p.x) / 2) << "no arc on the screen";
    Real worst = 0;
    for (const Pixel& px : onArc) {
      worst = std::max(worst, OffTheCurve(box, px.x, px.y));
      EXPECT_GE(px.x, arc.p.x - 2) << "beyond the first point at " << px.x << ", " << px.y;
      EXPECT_LE(px.x, arc.q.x + 2) << "beyond the second point at " << px.x << ", " << px.y;
    }
    EXPECT_LE(worst, 0.5L + 1e-6L) << "the farthest pixel is " << static_cast<double>(worst) << " px off the curve";
    std::cout << arc.what << ": farthest pixel " << static_cast<double>(worst) << " px off the curve; p "
              << static_cast<double>(Nearest(onArc, arc.p)) << ", q " << static_cast<double>(Nearest(onArc, arc.q))
              << ", pointer " << static_cast<double>(Nearest(onArc, r)) << " px from the arc\n";
    // End to end: from p to q through the pointer, no column left out
    // (except under the labels, where the arc turns their ink white); the
    // ends themselves are where the rays through p and q meet the curve.
    std::vector<bool> column(static_cast<size_t>(screen.width), false);
    for (const Pixel& px : onArc) column[static_cast<size_t>(px.x)] = true;
    for (int x = arc.p.x + 2; x <= arc.q.x - 2; ++x) {
      if (x >= labels.x && x < labels.x + labels.width) continue;
      EXPECT_TRUE(column[static_cast<size_t>(x)]) << "gap at x " << x;
    }
    EXPECT_LE(Nearest(onArc, arc.p), 1.5L) << "the arc ends away from the first point";
    EXPECT_LE(Nearest(onArc, arc.q), 1.5L) << "the arc ends away from the second point";
    EXPECT_LE(Nearest(onArc, r), 1.5L) << "the arc misses the pointer";

    // The same measurement again, the pointer swept back and forth across
    // the chord (the circle flipping sides and growing past the screen)
    // before it comes to rest on the same point.
    Input().Click(r.x, r.y);  // ends the measurement; its drawing stays
    Input().Click(arc.p.x, arc.p.y);
    Input().Click(arc.q.x, arc.q.y);
    for (int pass = 0; pass < 2; ++pass)
      for (int step = -25; step <= 25; step += 2) {
        const TPoint s = across(pass == 0 ? step : -step, (step % 7) * 3);
        Input().MoveTo(s.x, s.y);
      }
    Input().MoveTo(r.x, r.y);
    std::string difference;
    EXPECT_TRUE(Eventually("the sweep leaves what one move leaves", [&] {
      difference = Differences(GrabScreen(Dpy()), once);
      return difference.empty();
    })) << difference;
    Input().Click(r.x, r.y);  // ends it, for the next one
  }
}

}  // namespace
}  // namespace e2e
