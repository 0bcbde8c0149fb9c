// The fixture of the end-to-end tests: a fresh X server, window manager and
// backdrop per test, the program started on it, and a screenshot of the
// screen in the artifacts folder when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "colours.h"
#include "glasslate_app.h"
#include "screen_image.h"
#include "test_windows.h"
#include "toolbar.h"
#include "x_input.h"
#include "x_selection.h"
#include "x_session.h"
#include "x_windows.h"

namespace e2e {

constexpr uint32_t kSilver = 0xC0C0C0;
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kScreenTimeout = std::chrono::seconds(10);

// Describes the first way an image differs from what is expected; empty
// when it matches.
using ScreenCheck = std::function<std::string(const ScreenImage&)>;

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program (with a prepared settings file, when given) and waits
  // until its window is on the screen, active, with the ruler drawn; throws
  // (failing the test there) when it does not get that far.
  void StartApp(std::optional<std::string> settingsFile = std::nullopt);
  // The two halves of StartApp, for a start that shows a message first.
  void LaunchApp(std::optional<std::string> settingsFile = std::nullopt);
  void WaitUntilDrawn();

  Display* Dpy() const { return session_->Dpy(); }
  XSession& Session() { return *session_; }
  XInput& Input() { return *input_; }
  Backdrop& Desk() { return *backdrop_; }
  AppUnderTest& App() { return *app_; }

  // The program's top-level window (found again each time: a frame change
  // makes a new native window).
  Window AppWindow();
  // Whether the desktop puts the program's window into a frame: every one
  // where a compositing manager runs, else those that frame a shaped client.
  bool WindowFramed() const {
    return session_->DesktopRunning().framesShapedClients || Composites(session_->DesktopRunning());
  }
  // Its client area in root coordinates.
  Rect Client();
  // Resizes the program's window (as a user dragging its edge would) and
  // waits until the client area has that size.
  ::testing::AssertionResult ResizeClient(int width, int height);
  // The grip in the client area's bottom-right corner (client
  // coordinates), on a desktop that leaves the shaped window unframed and
  // composites nothing; empty elsewhere. As large as any style draws it.
  Rect SizeGrip();
  // The same on the screen (root coordinates).
  Rect SizeGripOnScreen();
  // Root coordinates of a point of the client area.
  int RootX(int clientX) { return Client().x + clientX; }
  int RootY(int clientY) { return Client().y + clientY; }
  // A rectangle of the client area in root coordinates.
  Rect InClient(int x, int y, int width, int height) {
    const Rect c = Client();
    return {c.x + x, c.y + y, width, height};
  }
  // Clicks at a point of the client area.
  void ClickClient(int clientX, int clientY, unsigned button = 1);

  void Click(Spot spot, unsigned button = 1) { ClickClient(spot.x, spot.y, button); }
  // The text an entry field holds, read as a user would copy it: click in
  // it, select all and copy.
  std::string EditText(Spot edit);
  // Gives an entry field the focus and selects its whole text.
  void SelectAllIn(Spot edit);
  // Replaces an entry field's text by typing (select all, then the keys).
  void TypeInto(Spot edit, const std::string& text);

  // Waits for the program's message box (the standard error display).
  ::testing::AssertionResult ShowsMessageBox();
  // Closes the message box with Return and waits until it is gone.
  void DismissMessageBox();
  // Closes the window as its close box does and waits for the program's end.
  std::optional<ExitStatus> CloseApp();
  std::optional<ExitStatus> WaitForExit() { return app_->Proc().WaitFor(kStartTimeout); }
  std::chrono::milliseconds ScreenTimeout() const { return kScreenTimeout; }

  // Polls the screen area until `check` finds nothing wrong.
  ::testing::AssertionResult ScreenShows(const Rect& area, const ScreenCheck& check,
                                         std::chrono::milliseconds timeout = kScreenTimeout);
  // The screen's area as the checks see it: on a desktop that shades the
  // client's edge, with those pixels put back (client_edge.h).
  ScreenImage Grab(const Rect& area);
  // Polls until two reads of the area in a row agree, and returns the last.
  ScreenImage SettledImage(const Rect& area);
  // Polls until `condition` holds; `what` names it in the failure.
  ::testing::AssertionResult Eventually(const std::string& what, const std::function<bool()>& condition,
                                        std::chrono::milliseconds timeout = kScreenTimeout);

  std::string TestName() const;
  std::string ArtifactDir() const;
  // Where failures leave their screenshots and logs.
  static std::string ArtifactsRoot();

  // The screen the X server starts with: a fixture may set a larger one in
  // its constructor.
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
  // The rc.xml openbox runs with, when a fixture sets one in its
  // constructor; else openbox's own.
  std::string windowManagerConfig_;
  // The desktop (see desktops.h) a fixture sets in its constructor; empty:
  // the one GLASSLATE_E2E_DESKTOP names, or openbox.
  std::string desktop_;
  // False: the X server runs no window manager (nor compositing manager),
  // and the program's window is neither framed nor activated at start.
  bool windowManager_ = true;
  // Environment the program starts with, over the defaults of AppUnderTest.
  std::map<std::string, std::string> appEnvironment_;

 private:
  std::unique_ptr<XSession> session_;
  std::unique_ptr<XInput> input_;
  std::unique_ptr<Backdrop> backdrop_;
  std::unique_ptr<AppUnderTest> app_;
  std::unique_ptr<SelectionReader> selection_;
};

}  // namespace e2e
