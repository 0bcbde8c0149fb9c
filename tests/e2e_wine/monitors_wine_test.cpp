// Two monitors side by side: a capture mode freezes both, each showing its
// own desktop at its place, and picks points on either.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include "screen_checks.h"

namespace e2e {
namespace {

class WineTwoMonitorsTest : public WineFixture {
 protected:
  void SetUp() override {
    monitors_ = 2;
    WineFixture::SetUp();
  }
};

constexpr int kRight = 1920;  // the right monitor's left edge
constexpr uint32_t kLeftMarker = 0xB22222;
constexpr uint32_t kRightMarker = 0x3050C0;
constexpr uint32_t kWindowMarker = 0xE0A020;
constexpr uint32_t kLater = 0x101010;
// The not-XOR pen (black) over the desktop: ~(pixel ^ 0).
constexpr uint32_t kDesktopUnderNotXor = ~kDesktop & 0xFFFFFF;

TEST_F(WineTwoMonitorsTest, MesureFreezesBothMonitorsAtTheirPlacesAndMeasuresOnTheRightOne) {
  StartApp();
  Desk().FillRect({600, 600, 80, 80}, kLeftMarker);
  Desk().FillRect({kRight + 1000, 600, 80, 80}, kRightMarker);
  PlainWindow marker(Dpy(), "marker", {kRight + 300, 200, 200, 150}, kWindowMarker);
  std::optional<Rect> markerArea;
  ASSERT_TRUE(Eventually("the marker window shows on the right monitor", [&] {
    markerArea = ViewableClientRect(Dpy(), marker.Id());
    if (!markerArea || markerArea->x < kRight) return false;
    const ScreenImage img = GrabScreen(Dpy(), *markerArea);
    return AllPixels(img, *markerArea, kWindowMarker, "marker window").empty();
  }));

  ClickClient(276, 8);  // RadioButton4, "Mesure"
  EXPECT_TRUE(Eventually("the window covers both monitors", [&] {
    const Rect r = Outer();
    return r.x == 0 && r.y == 0 && r.width == 2 * 1920 && r.height == 1080;
  }));
  // What changes beneath now stays hidden: both monitors show the picture
  // taken on entry, each pixel where it was copied from.
  Desk().FillRect({600, 600, 80, 80}, kLater);
  Desk().FillRect({kRight + 1000, 600, 80, 80}, kLater);
  EXPECT_TRUE(ScreenShows({0, 0, 2 * 1920, 1080}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {600, 600, 80, 80}, kLeftMarker, "the left monitor's frozen marker"),
        AllPixels(img, {kRight + 1000, 600, 80, 80}, kRightMarker, "the right monitor's frozen marker"),
        AllPixels(img, *markerArea, kWindowMarker, "the marker window at its place"),
        AllPixels(img, {kRight + 600, 400, 300, 150}, kDesktop, "the right monitor's desktop"),
    });
  }));

  // A click on the right monitor opens a measurement there; the line from
  // it follows the pointer.
  Click(kRight + 700, 500);
  int step = 0;
  std::string seen;
  EXPECT_TRUE(Eventually("the live line follows the pointer on the right monitor", [&] {
    Input().MoveTo(kRight + 900 + step++ % 2, 500);
    const Rect leg{kRight + 750, 500, 100, 1};
    const int onLine = CountColour(GrabScreen(Dpy(), leg), leg, kDesktopUnderNotXor);
    seen = std::to_string(onLine) + " line pixels in row 500";
    return onLine >= 60;
  })) << seen;
}

TEST_F(WineTwoMonitorsTest, AfterAMessageBoxInMesureBothMonitorsStayCoveredAndTypingReachesTheField) {
  StartApp();
  ClickClient(276, 8);  // RadioButton4, "Mesure"
  const auto coversBoth = [&] {
    const Rect r = Outer();
    return r.x == 0 && r.y == 0 && r.width == 2 * 1920 && r.height == 1080;
  };
  ASSERT_TRUE(Eventually("the window covers both monitors", coversBoth));
  Click(100, 8);  // Edit1, on the toolbar at the top-left of the picture
  ASSERT_TRUE(FocusReaches("Glasslate"));
  TypeOverField("x");
  ASSERT_TRUE(MessageBoxDismissed());
  EXPECT_TRUE(Eventually("the window covers both monitors again", coversBoth));
  // No click: the factor typed next goes into Edit1 and is stored.
  ASSERT_TRUE(FocusReaches("Glasslate"));
  TypeOverField("2");
  RegResult stored;
  EXPECT_TRUE(Eventually("Scall holds 2", [&] {
    stored = Reg({"query", "HKCU\\Software\\Nimbo\\Glasslate\\setting", "/v", "Scall"});
    return stored.output.find("0000000000000040") != std::string::npos;
  }, std::chrono::seconds(30))) << stored.output;
}

}  // namespace
}  // namespace e2e
