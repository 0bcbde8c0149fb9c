// The one handler of Xlib's errors, on a private X server: an error on the
// session's extra connection shows in its trap and reaches no other
// handler; an error on any other connection reaches the handler that was
// there before; and once the session is gone, that handler is back, also
// when the extra connection was opened in the background and never used.
// Xlib's macros clash with the test framework's names: it comes first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "shell_qt/x11/session.h"
#include "x_session.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

using glasslate::X11Session;

int errorsHeardBefore = 0;
int HandlerFoundBefore(Display*, XErrorEvent*) {
  ++errorsHeardBefore;
  return 0;
}

// A request the server answers with an error (no such window).
void FailOn(Display* display) {
  XMapWindow(display, static_cast<Window>(0x7FFFFFF));
  XSync(display, False);
}

class X11SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    e2e::XSessionOptions options;
    options.windowManager = false;
    xSession_ = new e2e::XSession(options);  // throws, and so fails, without Xvfb
    setenv("DISPLAY", xSession_->DisplayName().c_str(), 1);
  }
  static void TearDownTestSuite() { delete xSession_; }
  void SetUp() override {
    errorsHeardBefore = 0;
    previous_ = XSetErrorHandler(&HandlerFoundBefore);
  }
  void TearDown() override { XSetErrorHandler(previous_); }

  static e2e::XSession* xSession_;
  XErrorHandler previous_ = nullptr;
};

e2e::XSession* X11SessionTest::xSession_ = nullptr;

TEST_F(X11SessionTest, ErrorsOnTheExtraConnectionGoToItsTrapsAndNoWhereElse) {
  X11Session session(nullptr, nullptr);
  Display* extra = session.Extra();
  ASSERT_NE(extra, nullptr);
  {
    X11Session::ErrorTrap trap(session);
    XSync(extra, False);
    EXPECT_FALSE(trap.Failed()) << "no request failed yet";
    FailOn(extra);
    EXPECT_TRUE(trap.Failed());
  }
  // Outside a trap too, the error stays with the session.
  FailOn(extra);
  EXPECT_EQ(errorsHeardBefore, 0);
  // A trap set after an error does not count it.
  X11Session::ErrorTrap later(session);
  EXPECT_FALSE(later.Failed());
}

TEST_F(X11SessionTest, ErrorsOnAnyOtherConnectionGoToTheHandlerFoundBefore) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  {
    X11Session session(nullptr, nullptr);
    ASSERT_NE(session.Extra(), nullptr);
    FailOn(other);
    EXPECT_EQ(errorsHeardBefore, 1) << "while the session's extra connection is open";
  }
  // The session is gone: its handler too.
  EXPECT_EQ(XSetErrorHandler(&HandlerFoundBefore), &HandlerFoundBefore);
  FailOn(other);
  EXPECT_EQ(errorsHeardBefore, 2);
  XCloseDisplay(other);
}

TEST_F(X11SessionTest, AnExtraConnectionOpenedInTheBackgroundAndNeverUsedLeavesTheHandlerAsItWas) {
  // A toolkit's connection of its own: only with one is the extra
  // connection opened in the background.
  xcb_connection_t* toolkit = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(toolkit), 0);
  {
    X11Session session(toolkit, nullptr);
    session.OpenInBackground();
  }
  EXPECT_EQ(XSetErrorHandler(&HandlerFoundBefore), &HandlerFoundBefore);
  xcb_disconnect(toolkit);
}

}  // namespace
