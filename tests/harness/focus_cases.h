// Where the keyboard focus lies after a mode change with the user's input
// arriving faster than the program handles it: the case both programs must
// pass, the Qt one on X11 and the Windows one under Wine, written once. Each
// suite runs it over a fixture of its own with
// INSTANTIATE_TYPED_TEST_SUITE_P(ItsSuite, FocusCasesTest,
// ::testing::Types<ItsFixture>). Besides what window_cases.h asks, a fixture
// gives Input(), windowManagerConfig_, KeysReachTheWindow() (the window has
// X's keyboard focus), FieldReads(client, field, text) (an entry field, read
// as a user would copy it, comes to hold the text) and NoFactorStored().
#pragma once

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "openbox_config.h"
#include "screen_image.h"
#include "toolbar.h"

namespace e2e {

// Clicks and keys reach the program as fast as they come.
template <class Fixture>
class FocusCasesTest : public Fixture {
 protected:
  FocusCasesTest() { this->windowManagerConfig_ = OpenboxConfigLeavingClicks(); }
};

TYPED_TEST_SUITE_P(FocusCasesTest);

TYPED_TEST_P(FocusCasesTest, AClickIntoEdit2RightAfterAModeChangeKeepsTheKeysTypedThere) {
  this->StartApp();
  const Rect c = this->Client();
  ASSERT_TRUE(this->KeysReachTheWindow());
  constexpr int kRounds = 40;
  // Each round: a mode button, at once a click into Edit2, End and a "0"
  // (Offset stays 0, so every drawing is alike). All of it is queued before
  // the program has handled the first mode change.
  for (int i = 0; i < kRounds; ++i) {
    const Spot mode = i % 2 == 0 ? toolbar::kCircle : toolbar::kLine;
    this->Input().QueueClick(c.x + mode.x, c.y + mode.y);
    this->Input().QueueClick(c.x + toolbar::kEdit2.x, c.y + toolbar::kEdit2.y);
    this->Input().QueueKey(XK_End);
    this->Input().QueueKey(XK_0);
  }
  this->Input().Send();
  EXPECT_TRUE(this->FieldReads(c, toolbar::kEdit2, std::string(kRounds + 1, '0'))) << "Edit2";
  EXPECT_TRUE(this->FieldReads(c, toolbar::kEdit1, "1.025")) << "Edit1";
  EXPECT_TRUE(this->NoFactorStored());
}

REGISTER_TYPED_TEST_SUITE_P(FocusCasesTest, AClickIntoEdit2RightAfterAModeChangeKeepsTheKeysTypedThere);

}  // namespace e2e
