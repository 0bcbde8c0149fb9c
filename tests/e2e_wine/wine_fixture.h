// The fixture of the tests of glasslate.exe under Wine: a fresh X server,
// window manager and backdrop per test (the e2e harness), the program
// started through Wine in a prefix of the build folder, the registry read
// back with `wine reg`, and a screenshot when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colours.h"
#include "process.h"
#include "screen_image.h"
#include "test_windows.h"
#include "x_input.h"
#include "x_session.h"
#include "x_windows.h"

namespace e2e {

constexpr int kClientWidth = 606;
constexpr int kClientHeight = 84;
constexpr int kToolbarHeight = 17;
// Wine itself is slow to start the first time in a session.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kScreenTimeout = std::chrono::seconds(15);

using ScreenCheck = std::function<std::string(const ScreenImage&)>;

// What `wine reg` printed and how it ended.
struct RegResult {
  int exitCode = -1;
  std::string output;
};

class WineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts glasslate.exe and waits until its window shows the ruler.
  void StartApp();
  // Waits for the program to end by itself.
  bool AppEnded(std::chrono::milliseconds timeout);

  Display* Dpy() const { return session_->Dpy(); }
  XInput& Input() { return *input_; }
  Backdrop& Desk() { return *backdrop_; }

  // Wine draws the frame of a shaped window itself, so the X window
  // is the whole window, frame included, in root coordinates.
  Rect Outer();
  // The client area, found on the screen: the columns and rows inside the
  // frame that show only the drawing (black) and the desktop beneath, with
  // the toolbar strip on top.
  Rect Client();
  // The window is always framed here: it has no size grip.
  Rect SizeGrip() { return {}; }
  // A click that the window manager has passed on before anything else is
  // sent (openbox holds each click on a window with a grab and replays it).
  void Click(int rootX, int rootY, unsigned button = 1);
  void ClickClient(int clientX, int clientY, unsigned button = 1);
  // X's keyboard focus is on the window or inside it. Keys go where the
  // focus is, and it follows a click or a new window only a moment later.
  bool HasKeyboardFocus(Window window);
  ::testing::AssertionResult FocusReaches(const std::string& title, WindowKind kind = WindowKind::Main);
  // Types `text` over the whole text of the entry field with the focus.
  void TypeOverField(const std::string& text);
  // No message box of the program's is on the screen.
  bool NoMessageBox();
  // A message box came up with the focus and is gone after Return.
  ::testing::AssertionResult MessageBoxDismissed();

  ::testing::AssertionResult ScreenShows(const Rect& area, const ScreenCheck& check,
                                         std::chrono::milliseconds timeout = kScreenTimeout);
  ::testing::AssertionResult Eventually(const std::string& what, const std::function<bool()>& condition,
                                        std::chrono::milliseconds timeout = kScreenTimeout);
  std::chrono::milliseconds ScreenTimeout() const { return kScreenTimeout; }

  // Runs `wine reg` with the arguments in the test's prefix.
  RegResult Reg(const std::vector<std::string>& args);

  std::string TestName() const;
  std::string ArtifactDir() const;

  // The toolbar strip's height on this screen: the layout's 17 scaled with
  // the screen's resolution.
  int toolbarHeight_ = kToolbarHeight;
  // Monitors of 1920 x 1080 side by side on the test's screen; set before
  // SetUp.
  int monitors_ = 1;
  // The rc.xml openbox runs with, when a fixture sets one in its
  // constructor; else openbox's own.
  std::string windowManagerConfig_;

 private:
  std::map<std::string, std::string> WineEnvironment() const;
  void StopWine();

  std::unique_ptr<XSession> session_;
  std::unique_ptr<XInput> input_;
  std::unique_ptr<Backdrop> backdrop_;
  std::unique_ptr<Process> app_;
};

// The client area inside a picture of the whole window, or an empty
// rectangle with the reason in `problem`.
Rect LocateClient(const ScreenImage& image, const Rect& outer, int toolbarHeight, std::string& problem);

}  // namespace e2e
