// The toolbar, keys and wheel driven with real input: mode buttons, the
// offset by typing, wheel (Alt + wheel too) and Shift+arrows, the window
// moved with Ctrl+arrows, and the colour swatches.
#include <X11/keysym.h>

#include "app_fixture.h"
#include "openbox_config.h"
#include "ruler_pixels.h"
#include "screen_checks.h"

namespace e2e {
namespace {

constexpr uint32_t kYellow = 0xFFFF00;  // clYellow
constexpr uint32_t kWhite = 0xFFFFFF;   // clWhite
constexpr uint32_t kRed = 0xFF0000;     // clRed

class ToolbarTest : public AppFixture {
 protected:
  Rect Corner() { return InClient(kRulerCorner.x, kRulerCorner.y, kRulerCorner.width, kRulerCorner.height); }
  // The ruler as it opens, in `ink`.
  ::testing::AssertionResult ShowsDefaultRuler(uint32_t ink = kBlack) {
    const Rect corner = Corner();
    return ScreenShows(corner, [&](const ScreenImage& img) { return RulerCornerProblem(img, corner, ink, kDesktop); });
  }
  // The drawing area no longer holds the default ruler: something else, in
  // black (and the protractor's red radius) over the see-through desktop.
  ::testing::AssertionResult ShowsAnotherDrawing() {
    const Rect corner = Corner();
    const Rect below = InClient(0, toolbar::kHeight, 606, 84 - toolbar::kHeight);
    const Rect grip = SizeGripOnScreen();
    return ScreenShows(below, [&](const ScreenImage& img) {
      if (RulerCornerProblem(img, corner, kBlack, kDesktop).empty()) return std::string("the ruler is still drawn");
      if (CountColour(img, below, kBlack) == 0) return std::string("nothing is drawn");
      return OnlyColours(img, below, {kBlack, kRed, kDesktop}, "drawing area", grip);
    });
  }
  // Panel1, the current-colour indicator, shows `rgb`.
  ::testing::AssertionResult Panel1Shows(uint32_t rgb) {
    const Rect panel1 = InClient(toolbar::kPanel1.x - 3, toolbar::kPanel1.y - 3, 7, 7);
    return ScreenShows(panel1, [&](const ScreenImage& img) { return AllPixels(img, panel1, rgb, "Panel1"); });
  }
};

// Openbox takes Alt + wheel over any window for itself (switching
// desktops); here it leaves it to the windows, as other desktops do.
class AltWheelTest : public ToolbarTest {
 protected:
  AltWheelTest() { windowManagerConfig_ = OpenboxConfigLeavingAltWheel(); }
};

TEST_F(ToolbarTest, GaugeModeButtonsRedrawAndLeaveTheFocusInEdit1) {
  StartApp();
  ASSERT_TRUE(ShowsDefaultRuler());
  Click(toolbar::kCircle);
  EXPECT_TRUE(ShowsAnotherDrawing()) << "Circle";
  // The mode change put the focus in Edit1: typed keys land there.
  Input().Type("9");
  EXPECT_NE(EditText(toolbar::kEdit1).find('9'), std::string::npos);
  TypeInto(toolbar::kEdit1, "1.025");
  Click(toolbar::kAngle);
  EXPECT_TRUE(ShowsAnotherDrawing()) << "Angle";
  Click(toolbar::kLine);
  EXPECT_TRUE(ShowsDefaultRuler()) << "Line again";
}

TEST_F(ToolbarTest, ModeButtonsAnswerTheKeyboardToo) {
  StartApp();
  // Tab from Edit1 reaches the checked mode button; an arrow key checks the
  // next one, which switches the mode as a click would.
  SelectAllIn(toolbar::kEdit1);
  Input().Key(XK_Tab);
  Input().Key(XK_Right);
  EXPECT_TRUE(ShowsAnotherDrawing()) << "Circle by keyboard";
  // That mode change, too, leaves the focus in Edit1.
  Input().Type("9");
  EXPECT_NE(EditText(toolbar::kEdit1).find('9'), std::string::npos) << "typed key did not reach Edit1";
  TypeInto(toolbar::kEdit1, "1.025");
  Input().Key(XK_Tab);
  Input().Key(XK_Left);
  EXPECT_TRUE(ShowsDefaultRuler()) << "Line by keyboard";
}

TEST_F(ToolbarTest, WheelNotchesStepTheOffsetWithoutDrift) {
  StartApp();
  const Rect c = Client();
  Input().MoveTo(c.x + toolbar::kBare.x, c.y + toolbar::kBare.y);  // over the window, not a see-through pixel
  Input().WheelUp(30);
  EXPECT_TRUE(Eventually("Edit2 reads 3", [&] { return EditText(toolbar::kEdit2) == "3"; }));
  EXPECT_TRUE(ShowsAnotherDrawing()) << "ruler turned by 3 degrees";
  Input().MoveTo(c.x + toolbar::kBare.x, c.y + toolbar::kBare.y);
  Input().WheelDown(30);
  EXPECT_TRUE(Eventually("Edit2 reads 0", [&] { return EditText(toolbar::kEdit2) == "0"; }));
  EXPECT_TRUE(ShowsDefaultRuler()) << "back at Offset 0, pixel for pixel";
}

TEST_F(AltWheelTest, AltWheelStepsTheOffsetLikeTheWheelAndSidewaysScrollsDoNot) {
  StartApp();
  const Rect c = Client();
  Input().MoveTo(c.x + toolbar::kBare.x, c.y + toolbar::kBare.y);
  // Two notches sideways (button 6) without Alt first: they must not count.
  for (int i = 0; i < 2; ++i) {
    Input().Press(6);
    Input().Release(6);
  }
  Input().PressKey(XK_Alt_L);
  Input().WheelUp(3);
  Input().WheelDown(1);
  Input().ReleaseKey(XK_Alt_L);
  EXPECT_TRUE(Eventually("Edit2 reads 0.2", [&] { return EditText(toolbar::kEdit2) == "0.2"; }))
      << "Edit2 reads " << EditText(toolbar::kEdit2);
  EXPECT_TRUE(ShowsAnotherDrawing()) << "ruler turned by 0.2 degrees";
}

TEST_F(ToolbarTest, ShiftArrowsStepTheOffsetAndCtrlArrowsMoveTheWindow) {
  StartApp();
  Click(toolbar::kEdit2);
  for (int i = 0; i < 3; ++i) Input().Key(XK_Up, {XK_Shift_L});
  Input().Key(XK_Right, {XK_Shift_L});
  Input().Key(XK_Down, {XK_Shift_L});
  EXPECT_EQ(EditText(toolbar::kEdit2), "0.3");

  const Rect before = Client();
  Click(toolbar::kEdit2);
  Input().Key(XK_Right, {XK_Control_L});
  Input().Key(XK_Down, {XK_Control_L});
  EXPECT_TRUE(Eventually("the window moved one pixel right and down", [&] {
    const Rect now = Client();
    return now.x == before.x + 1 && now.y == before.y + 1;
  }));
  // Both at once: one pixel up and 0.1 more.
  Input().Key(XK_Up, {XK_Control_L, XK_Shift_L});
  EXPECT_TRUE(Eventually("the window moved back up", [&] { return Client().y == before.y; }))
      << "client top " << Client().y << ", expected " << before.y;
  EXPECT_EQ(Client().x, before.x + 1);
  EXPECT_EQ(EditText(toolbar::kEdit2), "0.4");
  // A burst, as a held key repeats: every press counts once.
  Click(toolbar::kEdit2);
  for (int i = 0; i < 5; ++i) Input().Key(XK_Left, {XK_Control_L});
  for (int i = 0; i < 5; ++i) Input().Key(XK_Up, {XK_Control_L});
  EXPECT_TRUE(Eventually("the window moved five pixels left and up", [&] {
    const Rect now = Client();
    return now.x == before.x - 4 && now.y == before.y - 5;
  })) << "client now at " << Client().x << "," << Client().y << ", expected " << before.x - 4 << ","
      << before.y - 5;
}

TEST_F(ToolbarTest, TypedOffsetTurnsTheRulerAndANonNumberIsReported) {
  StartApp();
  TypeInto(toolbar::kEdit2, "30");
  // Turned by 30 degrees, the corner moves to (42, 84) and the upright arm
  // leans left: it passes x = 22 about 40 pixels up.
  EXPECT_TRUE(ScreenShows(InClient(0, 17, 60, 67), [&](const ScreenImage& img) {
    if (CountColour(img, InClient(20, 47, 5, 5), kBlack) == 0) return std::string("no arm near (22, 49)");
    if (CountColour(img, InClient(0, 20, 1, 60), kBlack) == 60) return std::string("the upright arm still stands");
    return std::string();
  }));
  // A lone "-" is no number: the error shows and the offset stays 30.
  TypeInto(toolbar::kEdit2, "-");
  ASSERT_TRUE(ShowsMessageBox());
  DismissMessageBox();
  // A wheel notch writes the last valid offset plus 0.1 over the "-".
  const Rect c = Client();
  Input().MoveTo(c.x + toolbar::kBare.x, c.y + toolbar::kBare.y);
  Input().WheelUp(1);
  EXPECT_TRUE(Eventually("Edit2 reads 30.1", [&] { return EditText(toolbar::kEdit2) == "30.1"; }));
}

TEST_F(ToolbarTest, ColourSwatchesRecolourTheRuler) {
  StartApp();
  const Rect panel1 = InClient(toolbar::kPanel1.x - 3, toolbar::kPanel1.y - 3, 7, 7);
  auto panel1Shows = [&](uint32_t rgb) {
    return ScreenShows(panel1, [&](const ScreenImage& img) { return AllPixels(img, panel1, rgb, "Panel1"); });
  };
  EXPECT_TRUE(panel1Shows(kBlack));
  Click(toolbar::kPanelYellow);
  EXPECT_TRUE(panel1Shows(kYellow));
  EXPECT_TRUE(ShowsDefaultRuler(kYellow));
  // Labels too: no black left anywhere in the drawing area.
  const Rect below = InClient(0, toolbar::kHeight, 606, 84 - toolbar::kHeight);
  EXPECT_TRUE(ScreenShows(below, [&](const ScreenImage& img) {
    return OnlyColours(img, below, {kYellow, kDesktop}, "yellow ruler");
  }));
  // Panel1 only shows the colour; clicking it changes nothing.
  Click(toolbar::kPanel1);
  Click(toolbar::kPanelWhite);
  EXPECT_TRUE(panel1Shows(kWhite));
  EXPECT_TRUE(ShowsDefaultRuler(kWhite));
}

TEST_F(ToolbarTest, ASwatchPressedButReleasedElsewhereKeepsTheColour) {
  StartApp();
  // Pressed on the yellow swatch and let go over another swatch, the bare
  // toolbar, the drawing area, the desktop beside the window. A mode change
  // follows each: the new drawing must come in black.
  const struct {
    Spot release;  // client coordinates
    bool ruler;    // then "Line", else "Circle"
  } cases[] = {
      {toolbar::kPanelWhite, false}, {toolbar::kBare, true}, {{300, 60}, false}, {{900, 40}, true}};
  for (const auto& c : cases) {
    Input().MoveTo(RootX(toolbar::kPanelYellow.x), RootY(toolbar::kPanelYellow.y));
    Input().Press(1);
    Input().MoveTo(RootX(c.release.x), RootY(c.release.y));
    Input().Release(1);
    Click(c.ruler ? toolbar::kLine : toolbar::kCircle);
    const std::string where = "released at " + std::to_string(c.release.x) + "," + std::to_string(c.release.y);
    EXPECT_TRUE(c.ruler ? ShowsDefaultRuler(kBlack) : ShowsAnotherDrawing()) << where;
    EXPECT_TRUE(Panel1Shows(kBlack)) << where;
  }
  // A press and release on it does pick the colour.
  Click(toolbar::kPanelYellow);
  EXPECT_TRUE(Panel1Shows(kYellow));
  EXPECT_TRUE(ShowsDefaultRuler(kYellow));
}

}  // namespace
}  // namespace e2e
