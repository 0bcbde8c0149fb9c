// The fixture of the end-to-end tests of the program built with
// AddressSanitizer and UndefinedBehaviorSanitizer: any report ends the
// program, and a test checks after each step that it still runs with a
// clean log, and at the end that it closes with status 0 and no report
// (leaks are checked as it ends).
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app_fixture.h"
#include "window_ping.h"

namespace e2e {

struct ModeButton {
  const char* name;
  Spot spot;
  bool capture;  // "Mesure" and "Arc" cover the screen with its picture
};

inline constexpr ModeButton kModeButtons[] = {{"Line", toolbar::kLine, false},
                                              {"Circle", toolbar::kCircle, false},
                                              {"Angle", toolbar::kAngle, false},
                                              {"Mesure", toolbar::kMesure, true},
                                              {"Arc", toolbar::kArc, true}};

// Names the mode in a failure and in the name a test runner shows.
inline void PrintTo(const ModeButton& mode, std::ostream* out) { *out << mode.name; }

class SanitizedAppTest : public AppFixture {
 protected:
  // A smaller screen than the other tests': every capture copies it.
  SanitizedAppTest();
  void SetUp() override;
  // Adds the program's report to a test that failed without showing it (a
  // step that threw when the program had ended, say).
  void TearDown() override;

  std::string AppLog() const;
  // How the program ended; nothing while it runs or before it was started.
  std::optional<ExitStatus> Ended();
  // The program still runs and its log holds no report; `after` names the
  // step just taken.
  ::testing::AssertionResult RunsClean(const std::string& after);
  // Closes the window; the program must end by itself with status 0 and no
  // report.
  ::testing::AssertionResult EndsClean();
  // A round trip through the program's event loop: true once it has read
  // all input given so far.
  bool InStep();
  // Closes the program's message boxes, when any are up.
  void DismissAnyMessageBox();
  // Lets the program catch up with all input given so far and closes the
  // message boxes that input raised; false when it stops answering.
  bool Settle();

  // Clicks a mode button and waits until the window has that mode's shape:
  // covering the screen in a capture mode, framed in a gauge mode.
  ::testing::AssertionResult ChooseMode(const ModeButton& mode);
  // Whether the window now has the shape of a capture mode: the screen's size.
  bool CoversTheScreen();

  // Replaces an entry field's text by a number "[-]digits[.digits][e[-]digits]"
  // typed so that every text on the way reads as a number too: a text that
  // is not one raises a message box at once, which would take the keys
  // after it. The sign comes last, the exponent's digits one at a time
  // after its last digit (1e300: "10", "1e0", "1e30", "1e300").
  void TypeNumberInto(Spot edit, const std::string& number);

 private:
  std::unique_ptr<WindowPing> ping_;
  bool reportShown_ = false;
};

}  // namespace e2e
