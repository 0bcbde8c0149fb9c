#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/form1.h"
#include "capture/measure_line.h"
#include "drawn_segments.h"
#include "fake_host.h"
#include "gauges/calibration.h"

namespace glasslate {
namespace {

using testing::DrawnSegments;
using testing::FakeHost;
using testing::Segment;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// The window at 96 pixels per inch and the default factor 1.025
// (about 3.87 pixels a millimetre), drawing on the fake host's drawing area.
class MeasureLineTest : public ::testing::Test {
 protected:
  void Draw(TPoint from, TPoint to) {
    canvas().Clear();
    form.DrawMeasureLine(from, to);
    texts = canvas().CallsOf(DrawOp::TextOut);
    segments = DrawnSegments(canvas());
  }
  RecordingCanvas& canvas() { return host.paintBoxCanvas; }

  FakeHost host;
  TForm1 form{host};
  std::vector<DrawCall> texts;
  std::vector<Segment> segments;
};

TEST_F(MeasureLineTest, HorizontalHundredPixelsLabelsLineAndTicks) {
  Draw({100, 200}, {200, 200});

  // Labels first: the zero angle has an empty number text.
  const auto& calls = canvas().Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].ToString(), "TextOut(212,190,\"°\")");
  EXPECT_EQ(calls[1].ToString(), "TextOut(212,200,\"25.8mm\")");
  for (const DrawCall& t : texts) EXPECT_EQ(t.fontSize, 8);

  ASSERT_EQ(segments.size(), 27u);
  EXPECT_EQ(segments[0], (Segment{{100, 200}, {200, 200}}));

  std::vector<int32_t> feet;
  for (size_t k = 0; k < 26; ++k) {
    const Segment& tick = segments[k + 1];
    feet.push_back(tick.from.x);
    EXPECT_EQ(tick.from.y, 200) << k;
    EXPECT_EQ(tick.to.x, tick.from.x) << k;
    const int32_t top = k % 10 == 0 ? 160 : k % 10 == 5 ? 170 : 180;
    EXPECT_EQ(tick.to.y, top) << k;
  }
  EXPECT_EQ(std::vector<int32_t>(feet.begin(), feet.begin() + 11),
            (std::vector<int32_t>{100, 103, 107, 111, 115, 119, 123, 127, 130, 134, 138}));
  EXPECT_EQ(feet.back(), 196);
}

TEST_F(MeasureLineTest, AngleSignsAndLengths) {
  struct Case {
    TPoint from, to;
    const char* angle;
    const char* length;
  };
  const Case cases[] = {
      {{100, 100}, {130, 60}, "53.1°", "12.9mm"},
      {{100, 100}, {100, 150}, "90°", "12.9mm"},   // straight below
      {{100, 100}, {100, 50}, "-90°", "12.9mm"},   // straight above
      {{100, 100}, {150, 50}, "45°", "18.3mm"},    // up and to the right
      {{100, 100}, {150, 150}, "-45°", "18.3mm"},  // down and to the right
      {{100, 100}, {50, 150}, "45°", "18.3mm"},    // down and to the left
      {{100, 100}, {50, 50}, "-45°", "18.3mm"},    // up and to the left
  };
  for (const Case& c : cases) {
    Draw(c.from, c.to);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, c.angle) << c.to.x << "," << c.to.y;
    EXPECT_EQ(texts[1].text, c.length) << c.to.x << "," << c.to.y;
    EXPECT_EQ((TPoint{texts[0].args[0], texts[0].args[1]}), (TPoint{c.to.x + 12, c.to.y - 10}));
    EXPECT_EQ((TPoint{texts[1].args[0], texts[1].args[1]}), (TPoint{c.to.x + 12, c.to.y}));
  }
}

TEST_F(MeasureLineTest, MainLineEndsWhereExtendedArithmeticPutsIt) {
  // 50 x 0.6 (as a double) falls just short of 30 in extended precision,
  // so the line stops one pixel short of the pointer in both directions.
  Draw({100, 100}, {130, 60});
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments[0], (Segment{{100, 100}, {129, 59}}));
}

TEST_F(MeasureLineTest, TicksPointAQuarterTurnLeftOfTheLine) {
  struct Case {
    TPoint to;
    TPoint firstTickEnd;
  };
  const Case cases[] = {
      {{300, 200}, {200, 160}},  // to the right: ticks above
      {{200, 300}, {240, 200}},  // downward: ticks to the right
      {{100, 200}, {200, 240}},  // to the left: ticks below
      {{200, 100}, {160, 200}},  // upward: ticks to the left
  };
  for (const Case& c : cases) {
    Draw({200, 200}, c.to);
    ASSERT_GE(segments.size(), 2u);
    EXPECT_EQ(segments[1], (Segment{{200, 200}, c.firstTickEnd})) << c.to.x << "," << c.to.y;
  }
}

TEST_F(MeasureLineTest, OnePixelLineHasOnlyTheFirstTick) {
  Draw({100, 200}, {101, 200});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, ".3mm");
  EXPECT_EQ(segments, (std::vector<Segment>{{{100, 200}, {101, 200}}, {{100, 200}, {100, 160}}}));
}

TEST(MeasureLineWalkTest, LengthAnExactMultipleOfTheMillimetreHasNoTickAtTheFarEnd) {
  RecordingCanvas canvas{96, WindowFont(96)};
  // 20 pixels at 4 pixels a millimetre: ticks at 0, 4, 8, 12 and 16 only.
  DrawMeasureLineOn(canvas, {{100, 200}, {120, 200}, 4.0, 0.017453292522222223});
  const auto segments = DrawnSegments(canvas);
  std::vector<int32_t> feet;
  for (size_t i = 1; i < segments.size(); ++i) feet.push_back(segments[i].from.x);
  EXPECT_EQ(feet, (std::vector<int32_t>{100, 104, 108, 112, 116}));
}

TEST_F(MeasureLineTest, PointerOnTheFixedPointDrawsNothing) {
  canvas().SetFontSize(11);
  Draw({150, 150}, {150, 150});
  EXPECT_TRUE(canvas().Calls().empty());
  EXPECT_EQ(canvas().FontSize(), 11);
}

TEST_F(MeasureLineTest, FontSizeIsPutBack) {
  canvas().SetFontSize(11);
  Draw({100, 200}, {200, 200});
  EXPECT_FALSE(texts.empty());
  EXPECT_EQ(canvas().FontSize(), 11);
}

TEST_F(MeasureLineTest, UnusableFactorsDrawLineAndLabelsWithoutTicksAndNeverHang) {
  for (double scale : {0.0, -1.025, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    form.Scale = scale;
    canvas().SetFontSize(11);
    Draw({100, 200}, {200, 200});
    EXPECT_EQ(texts.size(), 2u) << scale;
    EXPECT_EQ(segments, (std::vector<Segment>{{{100, 200}, {200, 200}}})) << scale;
    EXPECT_EQ(canvas().FontSize(), 11) << scale;
  }
  // A negative factor measures a negative length rather than failing.
  form.Scale = -1.025;
  Draw({100, 200}, {200, 200});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, "-25.8mm");
}

TEST_F(MeasureLineTest, PointsAFullPixelRangeApartNeitherOverflowNorHang) {
  // Differences and label places beyond 32 bits; the line is far too long
  // to tick and is drawn bare.
  Draw({kIntMin, kIntMin}, {kIntMax, kIntMax});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "-45°");
  EXPECT_EQ(texts[0].args[0], kIntMax);  // to.x + 12 saturates
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].from, (TPoint{kIntMin, kIntMin}));

  Draw({kIntMax, 0}, {kIntMin, 0});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "°");
  EXPECT_EQ(segments.size(), 1u);
}

}  // namespace
}  // namespace glasslate
