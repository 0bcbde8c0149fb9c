// The toolbar, keys and wheel, driven through the control models as the
// shells drive them.
#include <gtest/gtest.h>

#include "shown_form.h"

namespace glasslate {
namespace {

using ToolbarTest = testing::ShownForm;

// The fixture has already run FormShow, so these are the values after the load, not those of a
// window just built.
TEST_F(ToolbarTest, StartState) {
  EXPECT_EQ(form.Mode, modeLine);
  EXPECT_EQ(form.Scale, 1.025);
  EXPECT_EQ(form.Offset, 0);
  EXPECT_FALSE(form.Snapshot);
  EXPECT_TRUE(form.RadioButton1.Checked());
  EXPECT_FALSE(form.Button1.Visible());
  EXPECT_EQ(form.Edit1.Text(), "1.025");
  EXPECT_EQ(form.Edit2.Text(), "0");
}

// The last case returns to RadioButton1. It is checked at the start, so as the first case it would
// change nothing and neither mode nor focus would be tested.
TEST_F(ToolbarTest, ModeButtonsSetModeResetTheirCounterAndFocusTheFactor) {
  const struct {
    TRadioButton* button;
    int32_t mode;
  } cases[] = {{&form.RadioButton2, modeCircle}, {&form.RadioButton3, modeAngle},
               {&form.RadioButton4, modeMeasure}, {&form.RadioButton5, modeArc},
               {&form.RadioButton1, modeLine}};
  for (const auto& c : cases) {
    // Two different non-zero values, so a reset, a swap or an untouched counter can be told apart.
    // Entering either capture mode resets both.
    form.MeasureClicks = 1;
    form.ArcClicks = 2;
    // Cleared in each round; otherwise the focus left by the previous case would satisfy the
    // check.
    host.activeControl = nullptr;
    Input([&] { c.button->SetChecked(true); });
    EXPECT_EQ(form.Mode, c.mode);
    EXPECT_EQ(host.activeControl, &form.Edit1);
    if (IsCaptureMode(c.mode)) {
      EXPECT_EQ(form.MeasureClicks, 0);
      EXPECT_EQ(form.ArcClicks, 0);
    } else {
      EXPECT_EQ(form.MeasureClicks, 1);  // gauge modes leave the counters
      EXPECT_EQ(form.ArcClicks, 2);
    }
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(ToolbarTest, ClickingTheCheckedButtonChangesNothing) {
  const int drawn = host.overlaysDrawn;
  form.MeasureClicks = 1;
  Input([&] { form.RadioButton1.SetChecked(true); });
  EXPECT_EQ(host.overlaysDrawn, drawn);
  // The show gives no control the focus, so null here means the mode handler did not run.
  EXPECT_EQ(host.activeControl, nullptr);
  EXPECT_EQ(form.MeasureClicks, 1);
}

TEST_F(ToolbarTest, ThirtyWheelNotchesShowThreeExactly) {
  // One notch is 120 units and moves the offset by 0.1, so thirty make 3. Both text and value are
  // compared exactly, which rounding errors piling up would break.
  for (int i = 0; i < 30; ++i) Input([&] { form.MouseWheel(120); });
  EXPECT_EQ(form.Edit2.Text(), "3");
  EXPECT_EQ(form.Offset, 3.0);
  // A fine-grained wheel sends less per event: 120 units make one notch.
  for (int i = 0; i < 12; ++i) Input([&] { form.MouseWheel(-10); });
  // Twelve events of -10 add up to -120, one notch down from 3. The window has to keep the
  // remainder between events, as none of them reaches a notch alone.
  EXPECT_EQ(form.Edit2.Text(), "2.9");
  Input([&] { form.MouseWheel(-60); });
  // Half a notch is not enough for a step, so the field stays as it is.
  EXPECT_EQ(form.Edit2.Text(), "2.9");
  // An absurd rotation is bounded and cannot hang the window.
  Input([&] { form.MouseWheel(INT32_MAX); });
  // The bound is 100 steps of 0.1 for one event, hence 10.0 above the 2.9 reached before.
  EXPECT_NEAR(form.Offset, 2.9 + 10.0, 1e-9);
}

TEST_F(ToolbarTest, ThreeStepsShowPointThreeWithoutDrift) {
  // Three additions of 0.1 in doubles make 0.30000000000000004: the offset
  // must be exactly the 0.3 the field shows.
  uint16_t up = VK_UP;
  for (int i = 0; i < 3; ++i) Input([&] { form.FormKeyDown(form.Edit2, up, ssShift); });
  EXPECT_EQ(form.Edit2.Text(), "0.3");
  // Exact equality is intended: 0.30000000000000004 is a different double and must fail here.
  EXPECT_EQ(form.Offset, 0.3);
}

TEST_F(ToolbarTest, WheelIsIgnoredInCaptureModesButShiftArrowsStillStep) {
  Input([&] { form.RadioButton4.SetChecked(true); });
  ASSERT_EQ(form.Mode, modeMeasure);
  Input([&] { form.MouseWheel(120); });
  EXPECT_EQ(form.Offset, 0);
  uint16_t key = VK_RIGHT;
  // The arrows go through FormKeyDown, which steps the offset in every mode; only the wheel looks
  // at the capture modes. Right steps up, as Up does.
  Input([&] { form.FormKeyDown(form, key, ssShift); });
  EXPECT_EQ(form.Edit2.Text(), "0.1");
  EXPECT_EQ(key, VK_RIGHT);  // the key is left for the focused control
}

TEST_F(ToolbarTest, CtrlArrowsMoveTheWindowAndCtrlShiftDoesBoth) {
  const struct {
    uint16_t key;
    int32_t dx, dy;
  } cases[] = {{VK_DOWN, 0, 1}, {VK_UP, 0, -1}, {VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}};
  for (const auto& c : cases) {
    const int32_t left = host.left, top = host.top;
    uint16_t key = c.key;
    // Alt is held as well to show that an extra modifier does not stop Ctrl from moving the
    // window. Vertical positions grow downwards, so Down adds 1 to top.
    Input([&] { form.FormKeyDown(form, key, ssCtrl | ssAlt); });
    EXPECT_EQ(host.left, left + c.dx);
    EXPECT_EQ(host.top, top + c.dy);
  }
  // Without Shift the offset must not have moved in any of the four cases.
  EXPECT_EQ(form.Offset, 0);
  const int32_t top = host.top;
  uint16_t up = VK_UP;
  // One key press does both: Ctrl moves the window up a pixel, and Shift steps the offset to 0.1.
  Input([&] { form.FormKeyDown(form.Edit1, up, ssCtrl | ssShift); });
  EXPECT_EQ(host.top, top - 1);
  EXPECT_EQ(form.Edit2.Text(), "0.1");
  // Other keys do nothing.
  uint16_t other = 65;
  Input([&] { form.FormKeyDown(form, other, ssCtrl | ssShift); });
  EXPECT_EQ(host.top, top - 1);
  EXPECT_EQ(form.Edit2.Text(), "0.1");
}

TEST_F(ToolbarTest, RetypingTheFactorRedrawsAfterEachNumberAndRejectsTheRest) {
  // The texts a user passes through while typing 1.1; each already parses as a number, "1."
  // included.
  for (const char* text : {"1", "1.", "1.1"}) {
    const int drawn = host.overlaysDrawn;
    Input([&] { form.Edit1.SetText(text); });
    EXPECT_GT(host.overlaysDrawn, drawn) << text;
  }
  EXPECT_EQ(form.Scale, 1.1);
  const int drawn = host.overlaysDrawn;
  Input([&] { form.Edit1.SetText(""); });
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "'' は浮動小数点数ではありません");
  EXPECT_EQ(form.Scale, 1.1);
  // A rejected text leaves the drawing alone as well as the factor.
  EXPECT_EQ(host.overlaysDrawn, drawn);
  EXPECT_EQ(form.Edit1.Text(), "");  // the field keeps what was typed
}

TEST_F(ToolbarTest, ANonNumberOffsetIsReplacedByTheNextStep) {
  Input([&] { form.Edit2.SetText("2"); });
  // A lone minus sign is what the field holds when a negative number is begun; it is reported, and
  // Offset keeps the last number that parsed.
  Input([&] { form.Edit2.SetText("-"); });
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(form.Offset, 2);
  Input([&] { form.MouseWheel(120); });
  // The step starts from Offset, still 2, and not from the unreadable text, so the field becomes
  // 2.1.
  EXPECT_EQ(form.Edit2.Text(), "2.1");
  EXPECT_EQ(form.Offset, 2.1);
}

TEST_F(ToolbarTest, ColourSwatchesSetPenFontAndIndicator) {
  const struct {
    TPanel* swatch;
    TColor color;
  } cases[] = {{&form.Panel2, clBlack}, {&form.Panel3, clFuchsia}, {&form.Panel4, clLime},
               {&form.Panel5, clAqua},  {&form.Panel6, clYellow},  {&form.Panel7, clWhite}};
  for (const auto& c : cases) {
    // Emptied before each click, so the first line and text found below were drawn by this click.
    host.paintBoxCanvas.Clear();
    Input([&] { c.swatch->Click(); });
    EXPECT_EQ(form.Panel1.Color(), c.color);
    EXPECT_EQ(host.paintBoxCanvas.PenColor(), c.color);
    EXPECT_EQ(host.paintBoxCanvas.FontColor(), c.color);
    // The ruler is redrawn at once in the new colour.
    auto lines = host.paintBoxCanvas.CallsOf(DrawOp::LineTo);
    ASSERT_FALSE(lines.empty());
    // The canvas records the pen with each call. This checks the colour in force while drawing,
    // which a pen set only after the redraw would not pass.
    EXPECT_EQ(lines.front().penColor, c.color);
    EXPECT_EQ(host.paintBoxCanvas.CallsOf(DrawOp::TextOut).front().fontColor, c.color);
  }
  // The indicator is no swatch.
  Input([&] { form.Panel1.Click(); });
  // White is left from the last swatch in the list; clicking the indicator does not change it.
  EXPECT_EQ(form.Panel1.Color(), clWhite);
}

TEST_F(ToolbarTest, ASwatchIsClickedOnlyByALeftPressReleasedOverIt) {
  // Released (in the swatch's own pixels; it is 17 x 17) ...
  const struct {
    TMouseButton button;
    // Coordinates 0 to 16 lie inside a swatch of 17 pixels, so {0, 16} is still a click while 17
    // and -1 are just outside.
    TPoint release;
    bool clicks;
  } cases[] = {
      {TMouseButton::mbLeft, {8, 8}, true},     {TMouseButton::mbLeft, {0, 16}, true},
      {TMouseButton::mbLeft, {17, 8}, false},   {TMouseButton::mbLeft, {8, -1}, false},
      {TMouseButton::mbLeft, {-40, 8}, false},  // over the swatch beside it
      {TMouseButton::mbRight, {8, 8}, false},   {TMouseButton::mbMiddle, {8, 8}, false},
      {TMouseButton::mbOther, {8, 8}, false},
  };
  TColor colour = clBlack;
  for (const auto& c : cases) {
    // Picks a swatch whose colour differs from the current one, so a click always shows. The first
    // case turns black into yellow, the second uses Panel4 and gives lime, and the rest aim at
    // yellow and must leave lime.
    TPanel& swatch = colour == clYellow ? form.Panel4 : form.Panel6;
    const TColor picked = colour == clYellow ? clLime : clYellow;
    host.paintBoxCanvas.Clear();
    Input([&] {
      swatch.MouseDown(c.button);
      swatch.MouseUp(c.button, c.release.x, c.release.y);
    });
    if (c.clicks) colour = picked;
    const std::string which = std::to_string(static_cast<int>(c.button)) + " released at " +
                              std::to_string(c.release.x) + "," + std::to_string(c.release.y);
    EXPECT_EQ(form.Panel1.Color(), colour) << which;
    EXPECT_EQ(host.paintBoxCanvas.PenColor(), colour) << which;
    EXPECT_EQ(host.paintBoxCanvas.CallsOf(DrawOp::LineTo).empty(), !c.clicks) << which << ": redrawn only on a click";
  }
  // A release with no press on the swatch before it is no click either.
  Input([&] { form.Panel3.MouseUp(TMouseButton::mbLeft, 8, 8); });
  // Panel3 would have set fuchsia.
  EXPECT_EQ(form.Panel1.Color(), colour);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(ToolbarTest, ExitCloses) {
  // Exit shows only over a frozen picture; a click on it closes the window
  // once; back on a gauge it is hidden again.
  for (TRadioButton* capture : {&form.RadioButton4, &form.RadioButton5}) {
    Input([&] { capture->SetChecked(true); });
    ASSERT_TRUE(form.Button1.Visible());
    // Compared with the count before the click, as it keeps growing over both rounds. The fake
    // host only counts closes, so the form remains usable.
    const int closes = host.closes;
    Input([&] { form.Button1.Click(); });
    EXPECT_EQ(host.closes, closes + 1);
    // Going back to a gauge also makes the next capture button a real change of mode.
    Input([&] { form.RadioButton1.SetChecked(true); });
    EXPECT_FALSE(form.Button1.Visible());
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(ToolbarTest, KeysReachTheWindowFromItselfAndTheEntryFieldsOnly) {
  const struct {
    TControl* focused;
    bool heard;
  } cases[] = {{nullptr, true},           {&form.Edit1, true},  {&form.Edit2, true},   {&form.RadioButton3, false},
               {&form.Button2, false},     {&form.Panel4, false}, {&form.Label2, false}, {&form.PaintBox1, false}};
  for (const auto& c : cases) {
    const std::string where = c.focused ? c.focused->Name() : "the window";
    const double offset = form.Offset;
    const int32_t left = host.left;
    // Shift and Ctrl together give two independent signs that the key was heard: the offset rises
    // by 0.1 and the window moves right by 1.
    Input([&] { form.KeyPressedIn(c.focused, VK_RIGHT, ssShift | ssCtrl); });
    // Not exact, because the expected sum is made in doubles: on the third heard key 0.2 + 0.1
    // gives 0.30000000000000004, while the offset is 0.3.
    EXPECT_NEAR(form.Offset, offset + (c.heard ? 0.1 : 0), 1e-9) << where;
    EXPECT_EQ(host.left, left + (c.heard ? 1 : 0)) << where;
  }
}

TEST_F(ToolbarTest, TabStepsThroughFieldsModeButtonsAndButtonsInTabOrder) {
  std::vector<std::string> names;
  for (const TControl* c : TabCycle(form.Controls())) names.push_back(c->Name());
  // Button1 is hidden at this point and still listed: TabCycle orders controls without regard to
  // visibility, and NextInTabCycle skips the hidden ones.
  EXPECT_EQ(names, (std::vector<std::string>{"Button1", "Edit1", "RadioButton1", "RadioButton2", "RadioButton3",
                                             "RadioButton4", "RadioButton5", "Edit2", "Button2"}));
  // Equal tab orders keep the given order; a control outside the window,
  // or without a tab order, takes no focus.
  TPanel bar("bar");
  TEdit b("b"), a("a"), loose("loose"), none("none");
  for (TControl* c : {&b, &a, &none}) c->SetParent(&bar);
  // loose has a valid tab order but no parent, and none has a parent but the order -1, so each is
  // left out for one reason only. The bar has order 0 and is no stop itself.
  b.SetTabOrder(1), a.SetTabOrder(1), loose.SetTabOrder(0), none.SetTabOrder(-1), bar.SetTabOrder(0);
  // b is passed before a and both have order 1, so b must come first; sorting by name or in an
  // unstable way would fail.
  const std::vector<TControl*> cycle = TabCycle({&bar, &b, &loose, &none, &a});
  EXPECT_EQ(cycle, (std::vector<TControl*>{&b, &a}));
}

TEST_F(ToolbarTest, TabStepsOverHiddenControlsRoundTheEnds) {
  TPanel bar("bar");
  TEdit a("a"), b("b"), c("c"), outside("outside");
  for (TControl* e : {&a, &b, &c}) e->SetParent(&bar);
  const std::vector<TControl*> cycle{&a, &b, &c};
  struct Step {
    // Null means nothing has the focus. That, or a control outside the cycle, starts at the first
    // stop going forwards and at the last going backwards.
    const TControl* from;
    bool backwards;
    bool bHidden;
    const TControl* to;
  };
  const Step steps[] = {
      {&a, false, false, &b},        {&c, false, false, &a},        {&a, true, false, &c},
      {&a, false, true, &c},         {&c, true, true, &a},          {&b, false, true, &c},
      {nullptr, false, false, &a},   {nullptr, true, false, &c},    {&outside, false, true, &a},
  };
  for (const Step& s : steps) {
    // Set both ways in each step, since b stays hidden or shown from the step before. A hidden b
    // still serves as a starting point: forwards from it comes c.
    b.SetVisible(!s.bHidden);
    EXPECT_EQ(NextInTabCycle(cycle, s.from, s.backwards), s.to)
        << "from " << (s.from ? s.from->Name() : "none") << (s.backwards ? " backwards" : "")
        << (s.bHidden ? ", b hidden" : "");
  }
  for (TControl* e : cycle) e->SetVisible(false);
  // With nothing visible the search must end after one round and return null, even though the
  // starting control is in the cycle.
  EXPECT_EQ(NextInTabCycle(cycle, &a, false), nullptr);
  EXPECT_EQ(NextInTabCycle({}, nullptr, true), nullptr);
  // The window's own cycle: "exit" is hidden outside the capture modes.
  form.Button1.SetVisible(false);
  const std::vector<TControl*> windowCycle = TabCycle(form.Controls());
  // Button2 is last and the hidden Button1 first, so wrapping forwards passes over it to Edit1;
  // going backwards from Edit1 passes over it to Button2.
  EXPECT_EQ(NextInTabCycle(windowCycle, &form.Button2, false), &form.Edit1);
  EXPECT_EQ(NextInTabCycle(windowCycle, &form.Edit1, true), &form.Button2);
}

TEST_F(ToolbarTest, ALabelGrowsToItsCaptionAndNeverShrinks) {
  ASSERT_EQ(form.Label1.Width(), 25);
  // The fitted width is the larger of the label's own 25 pixels and the text's width: 24 still
  // gives 25, and 26 gives 26.
  EXPECT_EQ(form.Label1.FittedWidth(0), 25);
  EXPECT_EQ(form.Label1.FittedWidth(24), 25);
  EXPECT_EQ(form.Label1.FittedWidth(26), 26);
}

TEST_F(ToolbarTest, AnErrorOfAnyKindIsShownAndNothingEscapesTheLoop) {
  // An int is no std::exception and carries no message, so the fixed text for unknown errors is
  // shown.
  Input([] { throw 42; });
  ASSERT_EQ(host.errors, std::vector<std::string>{kUnknownErrorMessage});
  // The error display failing as well still ends at the loop.
  host.onError = [] { throw std::bad_alloc(); };
  EXPECT_NO_THROW(Input([] { throw std::runtime_error("first"); }));
  // The first message was recorded before the display failed, and the second exception does not
  // replace it.
  EXPECT_EQ(host.errors.back(), "first");
}

}  // namespace
}  // namespace glasslate
