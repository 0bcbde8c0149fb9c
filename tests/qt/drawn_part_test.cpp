// A window larger than the desktop (a window manager that ignores the
// window's maximum size) is drawn only as far as the desktop shows at once:
// the back buffer stops there, in the window's coordinates, and each
// instrument drawn for the whole window shows in it where it reaches.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "capture/arc_measure.h"
#include "capture/measure_line.h"
#include "gauges/circle_gauge.h"
#include "gauges/protractor.h"
#include "gauges/ruler.h"
#include "shell_qt/canvas/qt_canvas.h"
#include "shell_qt/see_through/toolkit_mask_surface.h"
#include "shell_qt/session/session.h"
#include "shell_qt/window/window_placement.h"

namespace glasslate {
namespace {

constexpr double kPixelsPerMm = 96 / 25.4 * 1.025;
constexpr double kPi = 3.141592654;
constexpr double kDegToRad = 0.017453292522222223;

struct Drawing {
  const char* name;
  std::function<void(Canvas&, int32_t width, int32_t height)> draw;
};

const Drawing kDrawings[] = {
    {"ruler", [](Canvas& c, int32_t w, int32_t h) { DrawRulerArms(c, {kPixelsPerMm, 30, kDegToRad, w, h, "IPAPGothic"}); }},
    {"circles", [](Canvas& c, int32_t w, int32_t) { DrawCircleRow(c, {kPixelsPerMm, 40, w}); }},
    {"protractor", [](Canvas& c, int32_t w, int32_t h) { DrawProtractorScale(c, {12.5, kDegToRad, w, h}); }},
    {"line", [](Canvas& c, int32_t w, int32_t h) { DrawMeasureLineOn(c, {{w / 3, h / 5}, {w - 40, h - 30}, kPixelsPerMm, kDegToRad}); }},
    {"arc", [](Canvas& c, int32_t w, int32_t h) {
       DrawArcMeasureOn(c, {{w / 8, h / 5}, {w / 4, h / 10}, {w / 3, h / 4}, 2, kPixelsPerMm, kPi, kDegToRad});
     }},
};

TEST(DrawnPartTest, AWindowLargerThanTheDesktopIsDrawnAsFarAsTheDesktopReaches) {
  const QSize desktop(WindowPlacement::DesktopWidth(), WindowPlacement::DesktopHeight());
  ASSERT_FALSE(desktop.isEmpty());
  const QSize window = desktop * 2;
  const Session session;  // the offscreen platform's
  for (const Drawing& d : kDrawings) {
    QWidget top;
    ToolkitMaskSurface surface(session, top, 96,
                               OverlayHooks{[] {}, [](QMouseEvent*) {}, [](QWheelEvent*) {}, [] { return QRect(); }, [] {}});
    surface.Resize(window, false);
    auto& drawn = static_cast<QtCanvas&>(surface.BackBufferCanvas());
    ASSERT_NE(drawn.Image(), nullptr);
    EXPECT_EQ(drawn.Image()->size(), desktop) << d.name;

    drawn.SetPenColor(clBlack);
    d.draw(drawn, window.width(), window.height());
    surface.Flush();
    const QImage image = *drawn.Image();

    // The same drawing on a buffer of the whole window: the part the
    // bounded buffer holds is the same, pixel for pixel, lines cut at its
    // edge included.
    QImage whole(window, image.format());
    whole.fill(ToQColor(clSilver));
    {
      QtCanvas full(96, &whole);
      full.SetPenColor(clBlack);
      d.draw(full, window.width(), window.height());
    }
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        inked += image.pixel(x, y) != ToQColor(clSilver).rgb();
        differing += image.pixel(x, y) != whole.pixel(x, y);
      }
    EXPECT_GT(inked, 100) << d.name << ": nothing of it in the part drawn";
    EXPECT_EQ(differing, 0) << d.name << ": pixels unlike the whole window's drawing";
  }
}

}  // namespace
}  // namespace glasslate
