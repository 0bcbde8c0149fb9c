// The toolbar strip under Wine's themed controls (common controls 6, as the
// manifest asks): whatever the theme draws, no pixel of the strip is
// see-through, and a click anywhere on it stays with the program.
#include <string>

#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"

namespace e2e {
namespace {

using WineToolbarTest = WineFixture;

// What lies beneath the toolbar: a colour no control and no theme draws.
constexpr uint32_t kBeneath = 0xD01878;
constexpr int kToolbarWidth = 606;
// "Clear" (Button2) lies at (448, 0), 33 x 17: its rounded top-left corner.
constexpr int kClearCornerX = 448;
constexpr int kClearCornerY = 1;

// The see-through pixels of the strip, listed for the message.
std::string SeeThroughPixels(const ScreenImage& img, const Rect& strip) {
  std::string list;
  int count = 0;
  for (int y = strip.y; y < strip.y + strip.height; ++y)
    for (int x = strip.x; x < strip.x + strip.width; ++x)
      if (img.At(x, y) == kBeneath) {
        if (++count <= 10) list += " (" + std::to_string(x - strip.x) + ", " + std::to_string(y - strip.y) + ")";
      }
  if (count == 0) return {};
  return std::to_string(count) + " toolbar pixels show what lies beneath, at" + list + (count > 10 ? " ..." : "");
}

TEST_F(WineToolbarTest, NoToolbarPixelIsSeeThroughAndItsButtonCornerTakesTheClick) {
  StartApp();
  const Rect client = Client();
  const Rect strip{client.x, client.y, kToolbarWidth, toolbarHeight_};
  Desk().FillRect({strip.x - 20, strip.y - 20, strip.width + 40, strip.height + 40}, kBeneath);
  // The toolbar is painted whole once every caption is on it and two looks
  // a moment apart see the same pixels.
  ScreenImage settled;
  ASSERT_TRUE(Eventually("the toolbar strip is painted and settled", [&] {
    const ScreenImage a = GrabScreen(Dpy(), strip);
    if (CountColour(a, {strip.x + 460, strip.y + 4, 16, 9}, kBlack) == 0) return false;  // "Clear"
    settled = GrabScreen(Dpy(), strip);
    return a.Pixels() == settled.Pixels();
  }));
  EXPECT_EQ(SeeThroughPixels(settled, strip), "");

  // A click on the corner of "Clear" clears the settings and closes the
  // window; passed through, it would reach the backdrop instead.
  Desk().TakePresses();
  Input().MoveTo(client.x + 200, client.y + 60);
  Click(client.x + kClearCornerX, client.y + kClearCornerY);
  EXPECT_TRUE(AppEnded(kScreenTimeout)) << "the click on the corner of \"Clear\" did not reach the program";
  EXPECT_TRUE(Desk().TakePresses().empty()) << "the click on the corner of \"Clear\" passed through";
}

}  // namespace
}  // namespace e2e
