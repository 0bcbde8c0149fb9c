// glasslate.exe as it opens under Wine: place and size, stacking, and the
// cases of the Qt program's window (the see-through and click-through
// drawing area, the ruler's pixels) in window_cases.h.
#include <algorithm>

#include "wine_fixture.h"  // GoogleTest before the X headers
#include "screen_checks.h"
#include "window_cases.h"

namespace e2e {
namespace {

using WineWindowTest = WineFixture;

INSTANTIATE_TYPED_TEST_SUITE_P(WineWindowTest, WindowCasesTest, ::testing::Types<WineFixture>);

TEST_F(WineWindowTest, OpensAtItsPlaceWithItsClientSizeAboveOthers) {
  StartApp();
  const Rect outer = Outer();
  // The outer top-left, frame included, lies at (278, 276).
  EXPECT_EQ(outer.x, 278);
  EXPECT_EQ(outer.y, 276);
  const Rect client = Client();
  EXPECT_EQ(client.width, kClientWidth);
  EXPECT_EQ(client.height, kClientHeight);
  // A sizeable frame of equal width on the left, right and bottom, and a
  // title bar on top.
  const int left = client.x - outer.x;
  EXPECT_GT(left, 0);
  EXPECT_EQ(outer.x + outer.width - (client.x + client.width), left);
  EXPECT_EQ(outer.y + outer.height - (client.y + client.height), left);
  EXPECT_GT(client.y - outer.y, left);

  const std::optional<Window> window = WaitForWindow(Dpy(), "Glasslate", kScreenTimeout);
  ASSERT_TRUE(window);
  const std::vector<long> states = LongProperty(Dpy(), *window, "_NET_WM_STATE");
  const long above = static_cast<long>(XInternAtom(Dpy(), "_NET_WM_STATE_ABOVE", False));
  EXPECT_NE(std::find(states.begin(), states.end(), above), states.end()) << "the window should stay on top";
}

}  // namespace
}  // namespace e2e
