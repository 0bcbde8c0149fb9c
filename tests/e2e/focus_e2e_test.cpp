// Where the keyboard focus lies after a mode change, with the user's input
// arriving faster than the program handles it.
#include <X11/keysym.h>

#include "app_fixture.h"
#include "openbox_config.h"

namespace e2e {
namespace {

// Clicks and keys reach the program as fast as they come.
class FocusTest : public AppFixture {
 protected:
  FocusTest() { windowManagerConfig_ = OpenboxConfigLeavingClicks(); }
};

TEST_F(FocusTest, AClickIntoEdit2RightAfterAModeChangeKeepsTheKeysTypedThere) {
  StartApp();
  const Rect c = Client();
  constexpr int kRounds = 40;
  // Each round: a mode button, at once a click into Edit2, End and a "0"
  // (Offset stays 0, so every drawing is alike). All of it is queued before
  // the program has handled the first mode change.
  for (int i = 0; i < kRounds; ++i) {
    const Spot mode = i % 2 == 0 ? toolbar::kCircle : toolbar::kLine;
    Input().QueueClick(c.x + mode.x, c.y + mode.y);
    Input().QueueClick(c.x + toolbar::kEdit2.x, c.y + toolbar::kEdit2.y);
    Input().QueueKey(XK_End);
    Input().QueueKey(XK_0);
  }
  Input().Send();
  const std::string expected(kRounds + 1, '0');
  std::string edit2;
  EXPECT_TRUE(Eventually("Edit2 holds every key typed", [&] { return (edit2 = EditText(toolbar::kEdit2)) == expected; }))
      << "Edit2 reads \"" << edit2 << "\"";
  EXPECT_EQ(EditText(toolbar::kEdit1), "1.025");
  const std::optional<std::string> settings = App().ReadSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->find("Scall"), std::string::npos) << "a factor was stored:\n" << *settings;
}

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
