// Flat arcs of the three-point measurement as glasslate.exe draws them under
// Wine: every pixel the arc inverts lies on the ellipse of the box the core
// asks for, the arc runs unbroken from the ray through the first point to
// the ray through the second, and it passes the pointer. Boxes up to 2^17
// pixels go to GDI's own Arc, larger ones to the core's rasterizer.
//
// The box is whole pixels with its right column and bottom row left out, so
// the ellipse itself misses p, q and r by up to about 2.6 px (inside them on
// the circle's lower right, up to 1.6 px outside on its upper left). The
// canvas is held to the ellipse it is given; the distances to the clicked
// points are printed beside the measurement.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "capture/arc_measure.h"
#include "app/layout.h"
#include "platform/recording_canvas.h"

#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"
#include "toolbar.h"
#include "wait.h"

namespace e2e {
namespace {

using Real = long double;

// A black not-XOR pen over the flat desktop: ~(pixel ^ 0).
constexpr uint32_t kInverted = ~kDesktop & 0xFFFFFFu;
constexpr Rect kScreen{0, 0, 1920, 1080};
// How far a drawn pixel may lie from the ellipse, an end run on past its
// ray, and the arc pass from the ellipse's point under the pointer.
constexpr Real kTolerance = 1.0L;
// How far an end may stop short of its ray: two outline pixels. GDI under
// Wine ends its arc on the last outline point before the end ray and, as a
// polyline, leaves that point out: up to two diagonal steps short, where
// the other end and the core's rasterizer stay within one.
constexpr Real kEndShortfall = 3.0L;
// Nothing that is left out of the comparison may come this close to the arc.
constexpr Real kClearance = 3.0L;

struct Point {
  int x, y;
};

struct ArcCase {
  const char* name;
  Point p, q, r;
};

std::ostream& operator<<(std::ostream& out, const ArcCase& c) { return out << c.name; }

// Chords of about 1,000 to 1,460 px, steep enough that the labels to the
// right of the pointer stay clear of the arc, and clear of the toolbar and
// of where the window stood before capture. Each pointer lies off the middle
// of its chord by the arc's height.
const ArcCase kCases[] = {
    {"Radius3500RisingBulgingUpLeft", {420, 1050}, {1450, 20}, {881, 481}},  // box 7,021
    {"Radius3500UprightBulgingRight", {1300, 40}, {1300, 1040}, {1336, 540}},  // box 6,980
    {"Radius6700RisingBulgingDownRight", {420, 1050}, {1450, 20}, {963, 563}},  // box 13,434
    {"Radius6600UprightBulgingLeft", {1300, 40}, {1300, 1040}, {1281, 540}},  // box 13,176
    {"Radius37500RisingBulgingUpLeft", {420, 1050}, {1450, 20}, {930, 530}},  // box 75,024
    {"Radius187500RisingBulgingDownRight", {420, 1050}, {1450, 20}, {936, 536}},  // box 375,086
    {"Radius125000UprightBulgingRight", {1300, 40}, {1300, 1040}, {1301, 540}},  // box 250,001
};

// What the core draws for p, q and r: the Arc call, and where its labels
// and centre ring go.
struct CoreDrawing {
  std::array<int32_t, 8> arc{};
  std::vector<Rect> marks;
};

CoreDrawing DrawnByCore(const ArcCase& c) {
  glasslate::RecordingCanvas canvas{96, glasslate::WindowFont(96)};
  glasslate::ArcMeasureInput input{};
  input.p = {c.p.x, c.p.y};
  input.q = {c.q.x, c.q.y};
  input.r = {c.r.x, c.r.y};
  input.arcClicks = 2;
  input.pixelsPerMm = 96 / 25.4 * 1.025;  // the labels' texts only
  input.pi = 3.141592654;
  input.degToRad = 0.017453292522222223;
  glasslate::DrawArcMeasureOn(canvas, input);
  CoreDrawing drawing;
  bool arcSeen = false;
  for (const glasslate::DrawCall& call : canvas.Calls()) {
    if (call.op == glasslate::DrawOp::Arc) {
      drawing.arc = call.args;
      arcSeen = true;
    } else if (call.op == glasslate::DrawOp::TextOut) {
      // The eight-point labels' ink takes about 65 x 14 px.
      drawing.marks.push_back({call.args[0], call.args[1], 120, 24});
    } else if (call.op == glasslate::DrawOp::Ellipse) {
      drawing.marks.push_back({call.args[0] - 1, call.args[1] - 1, call.args[2] - call.args[0] + 3,
                               call.args[3] - call.args[1] + 3});
    }
  }
  if (!arcSeen) throw std::runtime_error("the core draws no arc for this case");
  return drawing;
}

// The ellipse inscribed in the box with its right column and bottom row
// left out, in pixel coordinates (a pixel is the point at its indices).
struct Ellipse {
  Real cx, cy, a, b;

  static Ellipse OfBox(int32_t l, int32_t t, int32_t r, int32_t bottom) {
    return {(static_cast<Real>(l) + r - 1) / 2, (static_cast<Real>(t) + bottom - 1) / 2,
            (static_cast<Real>(r) - l - 1) / 2, (static_cast<Real>(bottom) - t - 1) / 2};
  }
  // Signed distance from the outline, positive outside: the implicit
  // function over its gradient, exact to far below a pixel for these
  // nearly round ellipses of thousands of pixels.
  Real Offset(Real x, Real y) const {
    const Real u = (x - cx) / a, v = (y - cy) / b;
    const Real f = u * u + v * v - 1;
    const Real g = 2 * std::sqrt(u * u / (a * a) + v * v / (b * b));
    return f / g;
  }
  // Where the ray from the centre through (x, y) crosses the outline.
  std::pair<Real, Real> OnRay(Real x, Real y) const {
    const Real dx = x - cx, dy = y - cy;
    const Real t = 1 / std::sqrt(dx * dx / (a * a) + dy * dy / (b * b));
    return {cx + t * dx, cy + t * dy};
  }
  Real Angle(Real x, Real y) const { return std::atan2(y - cy, x - cx); }
};

Real Wrap(Real angle) {
  const Real pi = std::acos(static_cast<Real>(-1));
  while (angle > pi) angle -= 2 * pi;
  while (angle <= -pi) angle += 2 * pi;
  return angle;
}

// Position along the short arc in pixels: 0 on the ray through `from`,
// growing towards the ray through `to`, which lies at Length().
class ArcFrame {
 public:
  ArcFrame(const Ellipse& e, Point from, Point to) : e_(e), from_(e.Angle(from.x, from.y)) {
    const Real sweep = Wrap(e.Angle(to.x, to.y) - from_);
    sign_ = sweep < 0 ? -1 : 1;
    length_ = Along(to.x, to.y);
  }
  Real Along(Real x, Real y) const { return sign_ * Wrap(e_.Angle(x, y) - from_) * (e_.a + e_.b) / 2; }
  Real Length() const { return length_; }

 private:
  Ellipse e_;
  Real from_;
  int sign_ = 1;
  Real length_ = 0;
};

bool Inside(const Rect& r, Real x, Real y, Real margin) {
  return x >= r.x - margin && x < r.x + r.width + margin && y >= r.y - margin && y < r.y + r.height + margin;
}

std::string Fixed(Real v, int digits = 2) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(digits) << static_cast<double>(v);
  return out.str();
}

std::string At(Point pt) { return "(" + std::to_string(pt.x) + ", " + std::to_string(pt.y) + ")"; }

// The arc as the screen shows it, and how it measures against the ellipse.
struct ArcSeen {
  std::vector<Point> pixels;  // inverted pixels outside the left-out areas
  std::string stray;          // a pixel that is neither the picture nor its inverse
  Real worst = 0;             // largest distance of a pixel from the ellipse
  Point worstAt{};
  Real first = 0, last = 0;   // the ends' positions along the arc
  Real widestGap = 0;         // largest step along the arc between neighbouring pixels
  int pieces = 0;             // 8-connected pieces
};

ArcSeen Measure(const ScreenImage& img, const Ellipse& e, const ArcFrame& frame, const std::vector<Rect>& leftOut) {
  ArcSeen seen;
  for (int y = img.Y(); y < img.Y() + img.Height(); ++y)
    for (int x = img.X(); x < img.X() + img.Width(); ++x) {
      const uint32_t rgb = img.At(x, y);
      if (rgb == kDesktop) continue;
      if (std::any_of(leftOut.begin(), leftOut.end(), [&](const Rect& r) { return Inside(r, x, y, 0); })) continue;
      if (rgb != kInverted) {
        if (seen.stray.empty()) seen.stray = "pixel " + At({x, y}) + " is " + ColourText(rgb);
        continue;
      }
      seen.pixels.push_back({x, y});
    }
  if (seen.pixels.empty()) return seen;

  std::vector<Real> along;
  seen.first = seen.last = frame.Along(seen.pixels[0].x, seen.pixels[0].y);
  for (const Point& px : seen.pixels) {
    const Real d = std::fabs(e.Offset(px.x, px.y));
    if (d > seen.worst) {
      seen.worst = d;
      seen.worstAt = px;
    }
    const Real s = frame.Along(px.x, px.y);
    along.push_back(s);
    seen.first = std::min(seen.first, s);
    seen.last = std::max(seen.last, s);
  }
  std::sort(along.begin(), along.end());
  for (size_t i = 1; i < along.size(); ++i) seen.widestGap = std::max(seen.widestGap, along[i] - along[i - 1]);

  // A spare column each side, so that no neighbour wraps into another row.
  const auto key = [&](int x, int y) { return (static_cast<int64_t>(y) + 1) * (img.Width() + 2) + x + 1; };
  std::unordered_set<int64_t> unvisited;
  for (const Point& px : seen.pixels) unvisited.insert(key(px.x, px.y));
  for (const Point& start : seen.pixels) {
    if (!unvisited.erase(key(start.x, start.y))) continue;
    ++seen.pieces;
    std::vector<Point> todo{start};
    while (!todo.empty()) {
      const Point at = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (unvisited.erase(key(at.x + dx, at.y + dy))) todo.push_back({at.x + dx, at.y + dy});
    }
  }
  return seen;
}

// How the arc on the screen measures against the ellipse it is drawn on.
struct ArcFit {
  Real shortOfP = 0, shortOfQ = 0;  // along the arc; negative: run on past the ray
  Real toPointer = 0;               // nearest pixel to the ellipse's point under r

  ArcFit(const ArcSeen& seen, const ArcFrame& frame, bool fromP, std::pair<Real, Real> underPointer) {
    const Real atStart = seen.first, atEnd = frame.Length() - seen.last;
    shortOfP = fromP ? atStart : atEnd;
    shortOfQ = fromP ? atEnd : atStart;
    toPointer = Nearest(seen.pixels, underPointer.first, underPointer.second);
  }
  static Real Nearest(const std::vector<Point>& pixels, Real x, Real y) {
    Real best = INFINITY;
    for (const Point& px : pixels) best = std::min(best, std::hypot(px.x - x, px.y - y));
    return best;
  }
};

std::string EndProblem(Real shortBy, const char* point) {
  if (shortBy > kEndShortfall)
    return "the arc stops " + Fixed(shortBy) + " px short of the ray through " + point;
  if (-shortBy > kTolerance) return "the arc runs " + Fixed(-shortBy) + " px past the ray through " + point;
  return {};
}

class WineArcTest : public WineFixture, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(WineArcTest, FlatArcLiesOnItsEllipseFromEndToEnd) {
  const ArcCase& c = GetParam();
  const CoreDrawing drawing = DrawnByCore(c);
  const std::array<int32_t, 8>& arc = drawing.arc;
  const Ellipse e = Ellipse::OfBox(arc[0], arc[1], arc[2], arc[3]);
  const ArcFrame frame(e, {arc[4], arc[5]}, {arc[6], arc[7]});
  const bool fromP = arc[4] == c.p.x && arc[5] == c.p.y;
  const std::pair<Real, Real> underPointer = e.OnRay(c.r.x, c.r.y);
  const std::string box = std::to_string(static_cast<int64_t>(arc[2]) - arc[0]) + " x " +
                          std::to_string(static_cast<int64_t>(arc[3]) - arc[1]);

  StartApp();
  const Rect window = Outer();
  ClickClient(toolbar::kArc.x, toolbar::kArc.y);
  ASSERT_TRUE(Eventually("the window covers the screen", [&] {
    const Rect r = Outer();
    return r.x == kScreen.x && r.y == kScreen.y && r.width == kScreen.width && r.height == kScreen.height;
  }));
  // Left out of the comparison: the labels and the centre ring, the toolbar,
  // and the window's picture where it stood before capture.
  std::vector<Rect> leftOut = drawing.marks;
  leftOut.push_back({0, 0, 640, 40});
  leftOut.push_back({window.x - 4, window.y - 4, window.width + 8, window.height + 8});

  // The case's arc must run on screen and clear of everything left out, or
  // the comparison below would not see all of it.
  const Real length = frame.Length();
  const Real pointerAlong = frame.Along(underPointer.first, underPointer.second);
  ASSERT_TRUE(pointerAlong > 0 && pointerAlong < length) << "the pointer must lie on the short arc from p to q";
  const Real fromAngle = e.Angle(arc[4], arc[5]);
  const Real sweep = Wrap(e.Angle(arc[6], arc[7]) - fromAngle);
  const int steps = static_cast<int>(length * 2) + 1;
  for (int i = -6; i <= steps + 6; ++i) {
    const Real angle = fromAngle + sweep * i / steps;
    const Real x = e.cx + e.a * std::cos(angle), y = e.cy + e.b * std::sin(angle);
    ASSERT_TRUE(Inside(kScreen, x, y, -kClearance)) << "the arc leaves the screen at " << Fixed(x) << ", " << Fixed(y);
    for (const Rect& r : leftOut)
      ASSERT_FALSE(Inside(r, x, y, kClearance)) << "the arc passes " << Fixed(x) << ", " << Fixed(y)
                                                << " near a left-out area at " << r.x << "," << r.y << " " << r.width
                                                << "x" << r.height;
  }

  // The frozen picture there is the flat desktop, so any pixel the arc
  // changes shows as its inverse.
  ASSERT_TRUE(ScreenShows(kScreen, [&](const ScreenImage& img) {
    const ArcSeen before = Measure(img, e, frame, leftOut);
    if (!before.stray.empty()) return "before the arc: " + before.stray;
    return before.pixels.empty() ? std::string() : "before the arc: " + std::to_string(before.pixels.size()) +
                                                       " inverted pixels, one at " + At(before.pixels[0]);
  }));

  Click(c.p.x, c.p.y);
  Click(c.q.x, c.q.y);
  // A move to the middle of the chord draws nothing (three points on one
  // line), so the move to r is always a move. A repaint, such as the one
  // when the click activates the window, shows the bare picture until the
  // next move: then the two moves go again.
  const Point middle{(c.p.x + c.q.x) / 2, (c.p.y + c.q.y) / 2};
  ASSERT_TRUE(middle.x * 2 == c.p.x + c.q.x && middle.y * 2 == c.p.y + c.q.y) << "the chord's middle must be a pixel";
  const auto moveToPointer = [&] {
    Input().MoveTo(middle.x, middle.y);
    Input().MoveTo(c.r.x, c.r.y);
  };
  moveToPointer();

  ArcSeen seen;
  std::string problem;
  const bool drawn = WaitUntil(kScreenTimeout, [&] {
    seen = Measure(GrabScreen(Dpy()), e, frame, leftOut);
    if (seen.pixels.empty()) {
      problem = "no arc on the screen";
      moveToPointer();
      return false;
    }
    const ArcFit fit(seen, frame, fromP, underPointer);
    problem = FirstProblem({
        seen.stray,
        seen.worst <= kTolerance ? "" : "pixel " + At(seen.worstAt) + " lies " + Fixed(seen.worst) +
                                            " px from the ellipse",
        seen.pieces == 1 ? "" : "the arc is in " + std::to_string(seen.pieces) + " pieces, the widest gap " +
                                    Fixed(seen.widestGap) + " px along it",
        EndProblem(fit.shortOfP, "p"),
        EndProblem(fit.shortOfQ, "q"),
        fit.toPointer <= kTolerance ? "" : "the arc passes " + Fixed(fit.toPointer) +
                                               " px from the ellipse's point under the pointer",
    });
    return problem.empty();
  }, std::chrono::milliseconds(50));
  ASSERT_TRUE(drawn) << problem << " (box " << box << ")";

  const ArcFit fit(seen, frame, fromP, underPointer);
  std::cout << c.name << ": box " << box << ", " << seen.pixels.size() << " pixels, the worst "
            << Fixed(seen.worst) << " px from the ellipse; short of the rays through p and q by "
            << Fixed(fit.shortOfP) << " and " << Fixed(fit.shortOfQ) << " px; nearest pixel to p, q, r "
            << Fixed(ArcFit::Nearest(seen.pixels, c.p.x, c.p.y)) << ", "
            << Fixed(ArcFit::Nearest(seen.pixels, c.q.x, c.q.y)) << ", "
            << Fixed(ArcFit::Nearest(seen.pixels, c.r.x, c.r.y)) << " px, the ellipse " << Fixed(e.Offset(c.p.x, c.p.y))
            << ", " << Fixed(e.Offset(c.q.x, c.q.y)) << ", " << Fixed(e.Offset(c.r.x, c.r.y))
            << " px inside them\n";
}

INSTANTIATE_TEST_SUITE_P(FlatArcs, WineArcTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArcCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace e2e
