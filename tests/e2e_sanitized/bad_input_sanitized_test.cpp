// Extreme values in every mode, run on the sanitized program: Offsets and
// factors far beyond anything a screen can show, typed into the toolbar,
// and stored factors that are not numbers at all; in the capture modes a
// measurement is taken with each. Each must leave the program running with
// no sanitizer report, and it must close cleanly at the end.
#include <X11/keysym.h>

#include "sanitized_app_test.h"
#include "settings_text.h"

namespace e2e {
namespace {

// Past the 32-bit range once turned into pixels or into tenths of a degree,
// up to the largest doubles (their 15-digit texts read back as the largest).
const char* const kExtremeOffsets[] = {"1e10",  "-1e10",  "1e300", "-1e300", "1e308", "-1e308",
                                       "1.79769313486232E308", "-1.79769313486232E308"};
// Factors that make a millimetre absurdly large or small, nothing, or negative.
const char* const kExtremeFactors[] = {"1e300", "-1e300", "1e-300", "5e-324", "0", "-1",
                                       "1.79769313486232E308", "-1.79769313486232E308"};

class BadInputTest : public SanitizedAppTest, public ::testing::WithParamInterface<ModeButton> {
 protected:
  // In a capture mode, measurements with the values in force, so the live
  // preview draws with them: a line and one of no length ("Mesure"); nearly
  // and exactly collinear points, with a centre far off or none ("Arc").
  void Measure() {
    if (!GetParam().capture) return;
    const auto move = [&](int x, int y) { Input().MoveTo(RootX(x), RootY(y)); };
    if (std::string(GetParam().name) == "Mesure") {
      ClickClient(200, 300);
      move(600, 320);
      move(200, 300);
      move(201, 700);
      ClickClient(201, 700);
    } else {
      ClickClient(100, 400);
      ClickClient(500, 401);
      move(900, 402);
      move(300, 200);
      ClickClient(700, 600);
      ClickClient(100, 100);
      ClickClient(200, 200);
      move(300, 300);
      ClickClient(300, 300);
    }
  }
  // One value typed into a field and taken as it stands, then a step each
  // way by key and wheel (which the capture modes ignore) and a measurement.
  void TryValue(Spot edit, const std::string& field, const std::string& value) {
    const std::string what = field + " " + value + " in \"" + GetParam().name + "\"";
    TypeNumberInto(edit, value);
    // The copy comes back only after every key before it was handled.
    EXPECT_EQ(EditText(edit), value) << what;
    Input().Key(XK_Up, {XK_Shift_L});
    Input().MoveTo(RootX(300), RootY(60));
    Input().WheelDown(2);
    Measure();
    ASSERT_TRUE(InStep()) << what;
    ASSERT_TRUE(RunsClean(what));
  }
};

TEST_P(BadInputTest, ExtremeOffsetsAndFactorsLeaveNoReport) {
  StartApp();
  ASSERT_TRUE(ChooseMode(GetParam()));
  for (const char* offset : kExtremeOffsets) {
    TryValue(toolbar::kEdit2, "Offset", offset);
    if (HasFatalFailure()) return;
  }
  TypeNumberInto(toolbar::kEdit2, "0");
  for (const char* factor : kExtremeFactors) {
    TryValue(toolbar::kEdit1, "factor", factor);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(EndsClean());
}

INSTANTIATE_TEST_SUITE_P(EveryMode, BadInputTest, ::testing::ValuesIn(kModeButtons),
                         [](const ::testing::TestParamInfo<ModeButton>& p) { return std::string(p.param.name); });

// Factors no typed text can give: not a number, and both infinities, each
// as the 8 bytes of a little-endian double in the settings file.
TEST_F(SanitizedAppTest, StoredFactorsThatAreNoNumbersDrawInEveryMode) {
  const char* const stored[] = {"\"Scall\"=hex:00,00,00,00,00,00,f8,7f\n",
                                "\"Scall\"=hex:00,00,00,00,00,00,f0,7f\n",
                                "\"Scall\"=hex:00,00,00,00,00,00,f0,ff\n"};
  for (const char* value : stored) {
    StartApp(SettingsWith(value));
    for (const ModeButton& mode : kModeButtons) {
      ASSERT_TRUE(ChooseMode(mode)) << value;
      if (mode.capture) {
        ClickClient(200, 300);
        Input().MoveTo(RootX(600), RootY(320));
        Input().MoveTo(RootX(900), RootY(330));
      }
      ASSERT_TRUE(InStep()) << value << " in " << mode.name;
      ASSERT_TRUE(RunsClean(std::string(value) + " in \"" + mode.name + "\""));
    }
    ASSERT_TRUE(ChooseMode(kModeButtons[0]));
    ASSERT_TRUE(EndsClean()) << value;
  }
}

}  // namespace
}  // namespace e2e
