// The desktop read through screencopy from a real sway is what grim reads:
// one output pixel for pixel, and two outputs each at its place in the
// bounding box of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "shell_qt/wayland/screencopy.h"
#include "sway_session.h"

namespace {

using wayland_e2e::SwaySession;

constexpr int kTimeoutMs = 10000;

// "" when the two are the same picture, else where they first differ.
std::string Difference(const QImage& got, const QImage& want) {
  if (got.size() != want.size())
    return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", want " +
           std::to_string(want.width()) + "x" + std::to_string(want.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "at %d,%d: %08x, want %08x", x, y, got.pixel(x, y), want.pixel(x, y));
        return text;
      }
  return {};
}

int CountColour(const QImage& picture, QRgb colour) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == colour ? 1 : 0;
  return count;
}

glasslate::DesktopPicture Capture(const SwaySession& sway) {
  sway.ExportClientEnv();
  return glasslate::CaptureDesktopByScreencopy(kTimeoutMs);
}

TEST(ScreencopyOnSwayTest, OneOutputIsWhatGrimReadsPixelForPixel) {
  SwaySession sway(800, 600);
  const auto client = sway.StartPatternClient();
  const glasslate::DesktopPicture desktop = Capture(sway);
  ASSERT_TRUE(desktop.error.isEmpty()) << desktop.error.toStdString();
  ASSERT_EQ(desktop.image.format(), QImage::Format_RGB32);
  // Not a blank screen compared with a blank screen.
  for (const QRgb colour : SwaySession::PatternColours()) EXPECT_GT(CountColour(desktop.image, colour), 0);
  EXPECT_EQ(Difference(desktop.image, sway.GrimShot()), "");
}

TEST(ScreencopyOnSwayTest, TwoOutputsFillTheirBoundingBoxEachAtItsPlace) {
  SwaySession sway(800, 600);
  // Lower than the first and shorter: the box is wider and taller than
  // either, with a corner no output covers.
  const std::string second = sway.AddOutput(640, 480, 800, 200);
  const auto first = sway.StartPatternClient("HEADLESS-1");
  const auto other = sway.StartPatternClient(second);
  const glasslate::DesktopPicture desktop = Capture(sway);
  ASSERT_TRUE(desktop.error.isEmpty()) << desktop.error.toStdString();

  QRect box;
  const auto outputs = sway.Outputs();
  ASSERT_EQ(outputs.size(), 2u);
  for (const auto& output : outputs) box |= output.rect;
  ASSERT_EQ(desktop.image.size(), box.size());
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.name);
    EXPECT_EQ(Difference(desktop.image.copy(output.rect.translated(-box.topLeft())), sway.GrimShot(output.name)), "");
  }
  // What no output covers is black.
  int stray = 0;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x) {
      const QPoint at = QPoint(x, y) + box.topLeft();
      const bool covered =
          std::any_of(outputs.begin(), outputs.end(), [&](const auto& o) { return o.rect.contains(at); });
      stray += !covered && desktop.image.pixel(x, y) != 0xff000000u ? 1 : 0;
    }
  EXPECT_EQ(stray, 0);
}

// A turned or flipped output comes the way up it is seen; one of scale 2
// keeps its device pixels one to one, the top-left at its logical place.
TEST(ScreencopyOnSwayTest, TurnedFlippedOrScaledOutputsAreWhatGrimReadsOfThem) {
  SwaySession sway(800, 600);
  const std::string second = sway.AddOutput(640, 480, 800, 0);
  const auto client = sway.StartPatternClient(second);
  const std::pair<const char*, int> settings[] = {
      {"90", 1},          {"180", 1},         {"270", 1},    {"flipped", 1}, {"flipped-90", 1},
      {"flipped-180", 1}, {"flipped-270", 1}, {"normal", 2}, {"90", 2},
  };
  for (const auto& [transform, scale] : settings) {
    SCOPED_TRACE(std::string(transform) + " at scale " + std::to_string(scale));
    sway.SetTransformAndScale(second, transform, scale);
    const QImage want = sway.SettledGrimShot(second);
    const glasslate::DesktopPicture desktop = Capture(sway);
    ASSERT_TRUE(desktop.error.isEmpty()) << desktop.error.toStdString();
    QRect box;
    QPoint place;
    for (const auto& output : sway.Outputs()) {
      // The box holds each output's device pixels from its logical top-left.
      box |= QRect(output.rect.topLeft(), output.rect.size() * output.scale);
      if (output.name == second) place = output.rect.topLeft();
    }
    EXPECT_EQ(desktop.image.size(), box.size());
    EXPECT_EQ(Difference(desktop.image.copy(QRect(place - box.topLeft(), want.size())), want), "");
  }
}

}  // namespace
