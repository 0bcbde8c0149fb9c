// Where the keyboard focus lies after a mode change, with the user's input
// arriving faster than the program handles it.
//
// The window gives Edit1 the focus within the mode button's click and
// queues nothing, so a click into Edit2 waiting behind it wins.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include "openbox_config.h"
#include "x_selection.h"

namespace e2e {
namespace {

// Clicks and keys reach the program as fast as they come.
class WineFocusTest : public WineFixture {
 protected:
  WineFocusTest() { windowManagerConfig_ = OpenboxConfigLeavingClicks(); }

  // An entry field's text (the client area found beforehand: the gauge
  // shown may not be the ruler), copied as a user would: click, select, copy;
  // empty when nothing came. Wine's clipboard, busy taking in what another
  // program claimed, misses a copy now and then: callers try again.
  std::string EditText(const Rect& client, int clientX) {
    Click(client.x + clientX, client.y + 8);
    Input().Key(XK_Home);
    Input().Key(XK_End, {XK_Shift_L});
    SelectionReader selection(Dpy());
    selection.Claim("CLIPBOARD");
    Input().Key(XK_c, {XK_Control_L});
    return selection.WaitForNewText("CLIPBOARD", std::chrono::seconds(3)).value_or("");
  }
  // Whether the field comes to read `expected`, in a few tries.
  ::testing::AssertionResult EditReads(const Rect& client, int clientX, const std::string& expected) {
    std::string text;
    for (int attempt = 0; attempt < 5; ++attempt)
      if ((text = EditText(client, clientX)) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the field reads \"" << text << "\", not \"" << expected << "\"";
  }
};

constexpr int kCircleX = 174, kLineX = 134, kEdit1X = 104, kEdit2X = 424;

TEST_F(WineFocusTest, AClickIntoEdit2RightAfterAModeChangeKeepsTheKeysTypedThere) {
  StartApp();
  const Rect c = Client();
  // Keys go where X's focus is: to the window once the window manager has
  // given it the focus it gives a new window.
  ASSERT_TRUE(FocusReaches("Glasslate"));
  constexpr int kRounds = 40;
  // Each round: a mode button, at once a click into Edit2, End and a "0"
  // (Offset stays 0, so every drawing is alike). All of it is queued before
  // the program has handled the first mode change.
  for (int i = 0; i < kRounds; ++i) {
    Input().QueueClick(c.x + (i % 2 == 0 ? kCircleX : kLineX), c.y + 8);
    Input().QueueClick(c.x + kEdit2X, c.y + 8);
    Input().QueueKey(XK_End);
    Input().QueueKey(XK_0);
  }
  Input().Send();
  EXPECT_TRUE(EditReads(c, kEdit2X, std::string(kRounds + 1, '0'))) << "Edit2";
  EXPECT_TRUE(EditReads(c, kEdit1X, "1.025")) << "Edit1";
  const RegResult stored = Reg({"query", "HKCU\\Software\\Nimbo\\Glasslate\\setting", "/v", "Scall"});
  EXPECT_EQ(stored.output.find("REG_BINARY"), std::string::npos) << "a factor was stored:\n" << stored.output;
}

}  // namespace
}  // namespace e2e
