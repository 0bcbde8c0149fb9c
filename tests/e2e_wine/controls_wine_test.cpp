// The wheel, the keys and the swatches reach the core through the Win32
// messages: wheel notches turn the ruler, Ctrl with an arrow moves the
// window by a pixel, and a swatch picks its colour only when clicked.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include "screen_checks.h"

namespace e2e {
namespace {

using WineControlsTest = WineFixture;

TEST_F(WineControlsTest, WheelNotchesTurnTheRuler) {
  StartApp();
  const Rect c = Client();
  Input().MoveTo(c.x + 70, c.y + 8);  // over the toolbar ("Scall")
  Input().WheelUp(50);
  // Offset 5: the corner moves to x = 7 and the upright arm leans left,
  // crossing row 50 at x = 4 instead of running down column 0.
  EXPECT_TRUE(ScreenShows({c.x, c.y, c.width, c.height}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {c.x, c.y + 50, 4, 1}, kDesktop, "left of the leaning arm in row 50"),
        AllPixels(img, {c.x + 4, c.y + 50, 1, 1}, kBlack, "the leaning arm in row 50"),
    });
  }));
}

TEST_F(WineControlsTest, ASwatchPressedButReleasedElsewhereKeepsTheColour) {
  StartApp();
  const Rect c = Client();  // found while the ruler stands upright, in black
  constexpr uint32_t kYellow = 0xFFFF00;
  // Pressed on the yellow swatch (Panel6), let go beside the window.
  Input().MoveTo(c.x + 576, c.y + 8);
  Input().Press(1);
  Input().MoveTo(c.x + 900, c.y + 40);
  Input().Release(1);
  // Wheel notches redraw the ruler after that, turned by 5 degrees: its
  // upright arm, leaning, crosses row 50 at x = 4, still in black.
  Input().MoveTo(c.x + 70, c.y + 8);
  Input().WheelUp(50);
  EXPECT_TRUE(ScreenShows({c.x, c.y, c.width, c.height}, [&](const ScreenImage& img) {
    return FirstProblem({
        AllPixels(img, {c.x, c.y + 50, 4, 1}, kDesktop, "left of the leaning arm in row 50"),
        AllPixels(img, {c.x + 4, c.y + 50, 1, 1}, kBlack, "the leaning arm in row 50"),
    });
  }));
  // Pressed and let go on it, the swatch picks yellow.
  Click(c.x + 576, c.y + 8);
  EXPECT_TRUE(ScreenShows({c.x, c.y, c.width, c.height}, [&](const ScreenImage& img) {
    return AllPixels(img, {c.x + 4, c.y + 50, 1, 1}, kYellow, "the leaning arm in yellow");
  }));
}

TEST_F(WineControlsTest, CtrlArrowsMoveTheWindowByOnePixel) {
  StartApp();
  const Rect before = Outer();
  ClickClient(100, 8);  // Edit1 has the focus; its keys reach the handler too
  ASSERT_TRUE(FocusReaches("Glasslate"));
  Input().Key(XK_Right, {XK_Control_L});
  Input().Key(XK_Down, {XK_Control_L});
  Input().Key(XK_Down, {XK_Control_L});
  EXPECT_TRUE(Eventually("the window moved right 1 and down 2", [&] {
    const Rect r = Outer();
    return r.x == before.x + 1 && r.y == before.y + 2;
  }));
}

// The conversion error in the standard error display; the program goes on,
// and the field that raised it has the focus again.
TEST_F(WineControlsTest, ATextThatIsNoNumberIsShownInAMessageBoxAndTheFieldTakesTheNextKeys) {
  StartApp();
  const Rect c = Client();  // found while the ruler stands upright
  ClickClient(420, 8);  // Edit2
  ASSERT_TRUE(FocusReaches("Glasslate"));
  TypeOverField("x");
  ASSERT_TRUE(MessageBoxDismissed());
  // No click: what is typed next goes into Edit2, which had the focus when
  // the box came up. An offset of 5 turns the ruler: the upright arm
  // crosses row 50 at x = 4.
  ASSERT_TRUE(FocusReaches("Glasslate"));
  TypeOverField("5");
  EXPECT_TRUE(ScreenShows({c.x, c.y, c.width, c.height}, [&](const ScreenImage& img) {
    return AllPixels(img, {c.x + 4, c.y + 50, 1, 1}, kBlack, "the leaning arm in row 50");
  })) << "the keys typed after the message box did not reach Edit2";
}

}  // namespace
}  // namespace e2e
