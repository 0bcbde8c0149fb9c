// Where the keyboard focus lies after a mode change, with the user's input
// arriving faster than the program handles it.
//
// The window gives Edit1 the focus within the mode button's click and
// queues nothing, so a click into Edit2 waiting behind it wins.
#include "wine_fixture.h"  // GoogleTest before the X headers

#include <X11/keysym.h>

#include "focus_cases.h"
#include "x_selection.h"

namespace e2e {

// What the focus case asks of its fixture, under Wine (the window manager
// leaving the clicks to the windows is the case's own).
class WineFocusTest : public WineFixture {
 protected:
  // Keys go where X's focus is: to the window once the window manager has
  // given it the focus it gives a new window.
  ::testing::AssertionResult KeysReachTheWindow() { return FocusReaches("Glasslate"); }
  // An entry field's text (the client area found beforehand: the gauge
  // shown may not be the ruler), copied as a user would: click, select, copy;
  // empty when nothing came. Wine's clipboard, busy taking in what another
  // program claimed, misses a copy now and then: callers try again.
  std::string EditText(const Rect& client, Spot field) {
    Click(client.x + field.x, client.y + field.y);
    Input().Key(XK_Home);
    Input().Key(XK_End, {XK_Shift_L});
    SelectionReader selection(Dpy());
    selection.Claim("CLIPBOARD");
    Input().Key(XK_c, {XK_Control_L});
    return selection.WaitForNewText("CLIPBOARD", std::chrono::seconds(3)).value_or("");
  }
  // Whether the field comes to read `expected`, in a few tries.
  ::testing::AssertionResult FieldReads(const Rect& client, Spot field, const std::string& expected) {
    std::string text;
    for (int attempt = 0; attempt < 5; ++attempt)
      if ((text = EditText(client, field)) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the field reads \"" << text << "\", not \"" << expected << "\"";
  }
  ::testing::AssertionResult NoFactorStored() {
    const RegResult stored = Reg({"query", "HKCU\\Software\\Nimbo\\Glasslate\\setting", "/v", "Scall"});
    if (stored.output.find("REG_BINARY") != std::string::npos)
      return ::testing::AssertionFailure() << "a factor was stored:\n" << stored.output;
    return ::testing::AssertionSuccess();
  }
};

// The case of the Qt program's focus tests (focus_cases.h).
INSTANTIATE_TYPED_TEST_SUITE_P(WineFocusTest, FocusCasesTest, ::testing::Types<WineFocusTest>);

}  // namespace e2e
