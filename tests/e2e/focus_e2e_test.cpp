// Where the keyboard focus lies after a mode change, with the user's input
// arriving faster than the program handles it.
#include <X11/keysym.h>

#include "app_fixture.h"
#include "focus_cases.h"
#include "openbox_config.h"

namespace e2e {

// Clicks and keys reach the program as fast as they come.
class FocusTest : public AppFixture {
 protected:
  FocusTest() { windowManagerConfig_ = OpenboxConfigLeavingClicks(); }

  // StartApp has waited for the window to be active.
  ::testing::AssertionResult KeysReachTheWindow() { return ::testing::AssertionSuccess(); }
  ::testing::AssertionResult FieldReads(const Rect&, Spot field, const std::string& text) {
    std::string read;
    if (Eventually("the field holds every key typed", [&] { return (read = EditText(field)) == text; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the field reads \"" << read << "\", not \"" << text << "\"";
  }
  ::testing::AssertionResult NoFactorStored() {
    const std::optional<std::string> settings = App().ReadSettings();
    if (!settings) return ::testing::AssertionFailure() << "no settings file";
    if (settings->find("Scall") != std::string::npos)
      return ::testing::AssertionFailure() << "a factor was stored:\n" << *settings;
    return ::testing::AssertionSuccess();
  }
};

// The case the Windows program passes under Wine too.
INSTANTIATE_TYPED_TEST_SUITE_P(FocusTest, FocusCasesTest, ::testing::Types<FocusTest>);

namespace {

TEST_F(FocusTest, KeysTypedRightAfterAModeChangeByKeyboardLandInEdit1) {
  StartApp();
  SelectAllIn(toolbar::kEdit1);
  Input().Key(XK_End);
  constexpr int kRounds = 20;
  // Each round: Tab from Edit1 to the checked mode button, an arrow key
  // that checks its neighbour, then End and a "0" for Edit1 (the factor
  // stays 1.025).
  for (int i = 0; i < kRounds; ++i) {
    Input().QueueKey(XK_Tab);
    Input().QueueKey(i % 2 == 0 ? XK_Right : XK_Left);
    Input().QueueKey(XK_End);
    Input().QueueKey(XK_0);
  }
  Input().Send();
  const std::string expected = "1.025" + std::string(kRounds, '0');
  std::string edit1;
  EXPECT_TRUE(Eventually("Edit1 holds every key typed", [&] { return (edit1 = EditText(toolbar::kEdit1)) == expected; }))
      << "Edit1 reads \"" << edit1 << "\"";
  EXPECT_EQ(EditText(toolbar::kEdit2), "0");
}

}  // namespace
}  // namespace e2e
