// A seeded storm of real input on the sanitized program: clicks, drags and
// moves over the drawing area and the toolbar, wheel notches, keys and text
// typed into both entry fields, in every mode, capture included. The
// program must answer throughout with no sanitizer report, and close
// cleanly at the end. GLASSLATE_STORM_SEED and GLASSLATE_STORM_ACTIONS
// replay another storm or a longer one; a failure names the seed and the
// action it came after.
#include <X11/keysym.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "sanitized_app_test.h"

namespace e2e {
namespace {

constexpr unsigned kDefaultSeed = 31;
// About four XTest events an action: some 4000 in all.
constexpr int kDefaultActions = 1000;
// The program is pinged, its log read and the window's place read again
// after this many actions.
constexpr int kActionsPerCheck = 25;

unsigned FromEnvironment(const char* name, unsigned fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// Openbox with a frame that does nothing: no buttons on the title bar and no
// binding on the frame, the desktop or the keyboard, so a click that lands
// outside the moving window (a capture ending as it is given, say) neither
// closes, shades, maximises nor moves it, nor opens a menu. A press on the
// window still focuses and raises it.
const char* const kInertFrameConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><titleLayout>L</titleLayout></theme>
  <keyboard><chainQuitKey>C-g</chainQuitKey></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

// What the storm types into an entry field: numbers, parts of numbers and
// texts that are none.
const char* const kTyped[] = {"0", "1", "5", "9", "-", ".", "e", "E", "x", " ", "1.025", "360",
                              "1e10", "-1e10", "1e300", "1e-300", "-0", "99999999999"};
// Keys the storm presses in whatever control has the focus. Never Tab: it
// would bring the focus to "Clear" or "exit", which Space or Return press.
struct Chord {
  KeySym key, modifier;
};
const Chord kChords[] = {{XK_Up, XK_Shift_L},    {XK_Down, XK_Shift_L},   {XK_Left, XK_Shift_L},
                         {XK_Right, XK_Shift_L}, {XK_Up, XK_Control_L},   {XK_Down, XK_Control_L},
                         {XK_Left, XK_Control_L}, {XK_Right, XK_Control_L}, {XK_Up, 0},
                         {XK_Down, 0},           {XK_Left, 0},            {XK_Right, 0},
                         {XK_Home, 0},           {XK_End, 0},             {XK_BackSpace, 0},
                         {XK_Delete, 0},         {XK_Return, 0},          {XK_Escape, 0},
                         {XK_space, 0}};

class InputStormTest : public SanitizedAppTest {
 protected:
  InputStormTest() { windowManagerConfig_ = kInertFrameConfig; }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // The window's place is read again after every action that may move it,
  // but the move may land after the read: points keep this far from what
  // they must not reach.
  static constexpr int kMargin = 8;
  // A point of the drawing area, kept off the toolbar and the edges, in
  // root coordinates.
  Spot DrawingPoint() {
    return {client_.x + Uniform(2, std::max(2, client_.width - 3)),
            client_.y + Uniform(toolbar::kHeight + kMargin, std::max(toolbar::kHeight + kMargin, client_.height - 3))};
  }
  // A point of the toolbar strip that is no mode button, nor "exit"
  // (0..32) or "Clear" (448..480), which end the program, in root
  // coordinates.
  Spot ToolbarPoint() {
    for (;;) {
      const int x = Uniform(1, 604), y = Uniform(1, toolbar::kHeight - 2);
      const bool exitButton = x < 33 + kMargin, modeButtons = x >= 128 - kMargin && x < 384 + kMargin,
                 clear = x >= 448 - kMargin && x < 481 + kMargin;
      if (!exitButton && !modeButtons && !clear) return {client_.x + x, client_.y + y};
    }
  }
  void ClickAt(Spot p, unsigned button = 1) { Input().Click(p.x, p.y, button); }

  // One action of the storm, picked at random by weight.
  void Act() {
    const int pick = Uniform(0, 99);
    if (pick < 6) {
      // Always another mode: a click on the checked button would leave the
      // focus on it, and an arrow key would then change the mode behind the
      // storm's back, and the window's shape with it (a click meant for the
      // picture could then land on "Clear").
      int next = Uniform(0, 3);
      if (next >= mode_) ++next;
      if (!Settle()) throw std::runtime_error("the program stopped answering");
      const ::testing::AssertionResult changed = ChooseMode(kModeButtons[next]);
      if (!changed) throw std::runtime_error(changed.message());
      mode_ = next;
      client_ = Client();
    } else if (pick < 28) {
      const int b = Uniform(0, 9);
      ClickAt(DrawingPoint(), b < 8 ? 1 : b == 8 ? 2 : 3);
    } else if (pick < 34) {
      ClickAt(ToolbarPoint());
    } else if (pick < 56) {
      const Spot p = Uniform(0, 4) == 0 ? ToolbarPoint() : DrawingPoint();
      Input().MoveTo(p.x, p.y);
    } else if (pick < 61) {
      const Spot from = DrawingPoint();
      Input().MoveTo(from.x, from.y);
      Input().Press();
      for (int i = 0; i < 3; ++i) {
        const Spot via = DrawingPoint();
        Input().MoveTo(via.x, via.y);
      }
      const Spot to = DrawingPoint();
      Input().MoveTo(to.x, to.y);
      Input().Release();
    } else if (pick < 69) {
      const Spot p = DrawingPoint();
      Input().MoveTo(p.x, p.y);
      if (Uniform(0, 1) == 0) Input().WheelUp(Uniform(1, 3));
      else Input().WheelDown(Uniform(1, 3));
    } else if (pick < 83) {
      const Spot edit = Uniform(0, 1) == 0 ? toolbar::kEdit1 : toolbar::kEdit2;
      ClickAt({client_.x + edit.x, client_.y + edit.y});
      if (Uniform(0, 1) == 0) {
        Input().Key(XK_End);
        Input().Key(XK_Home, {XK_Shift_L});
      }
      Input().Type(kTyped[Uniform(0, static_cast<int>(std::size(kTyped)) - 1)]);
    } else {
      const Chord& chord = kChords[Uniform(0, static_cast<int>(std::size(kChords)) - 1)];
      if (chord.modifier) Input().Key(chord.key, {chord.modifier});
      else Input().Key(chord.key);
      if (chord.modifier == XK_Control_L) client_ = Client();  // the window moved a pixel
    }
  }

  std::mt19937 rng_;
  int mode_ = 0;  // the index of the checked mode button: "Line" at the start
  Rect client_;
};

TEST_F(InputStormTest, SeededStormInEveryModeLeavesNoReport) {
  const unsigned seed = FromEnvironment("GLASSLATE_STORM_SEED", kDefaultSeed);
  const int actions = static_cast<int>(FromEnvironment("GLASSLATE_STORM_ACTIONS", kDefaultActions));
  rng_.seed(seed);
  StartApp();
  for (int i = 0; i < actions; ++i) {
    if (i % kActionsPerCheck == 0) {
      const std::string after = "action " + std::to_string(i) + " of the storm with seed " + std::to_string(seed);
      ASSERT_TRUE(Settle()) << "the program did not answer after " << after;
      ASSERT_TRUE(RunsClean(after));
      client_ = Client();
    }
    try {
      Act();
    } catch (const std::exception& e) {
      FAIL() << e.what() << " (action " << i << " of the storm with seed " << seed << ")";
    }
  }
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(RunsClean("the whole storm with seed " + std::to_string(seed)));
  EXPECT_TRUE(EndsClean()) << "seed " << seed;
}

}  // namespace
}  // namespace e2e
