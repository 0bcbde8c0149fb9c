// The session follows the compositing manager on a private X server: it
// tells a manager starting and stopping, by its flag and its signal, for a
// real one (xcompmgr, which announces itself by the selection alone) and
// for an owner of the selection that goes each of the ways one can, and
// for one that keeps its selection but stops and starts redirecting the
// windows (as kwin suspending and resuming its compositing).
#include <gtest/gtest.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/compositor_watch.h"
#include "shell_qt/x11/toolkit_connection.h"
#include "x_session.h"

namespace {

using glasslate::Session;

class CompositorWatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    e2e::XSessionOptions options;
    options.windowManager = false;
    xSession_ = new e2e::XSession(options);  // throws, and so fails, without Xvfb
    setenv("DISPLAY", xSession_->DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "x11_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    delete xSession_;
  }
  void SetUp() override {
    session_ = glasslate::LookAtSession();
    ASSERT_EQ(session_->displaySystem, glasslate::DisplaySystem::X11);
    QObject::connect(session_.get(), &Session::CompositorChanged, [this](bool runs) { signalled_.push_back(runs); });
    ASSERT_FALSE(session_->CompositorRuns()) << "a compositing manager runs on the test's X server already";
  }

  // Lets the toolkit take events until the session's flag is `runs`
  // (bounded); whether it came to that.
  bool Until(bool runs) {
    QElapsedTimer waited;
    waited.start();
    while (session_->CompositorRuns() != runs && waited.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    return session_->CompositorRuns() == runs;
  }

  static e2e::XSession* xSession_;
  static QApplication* app_;
  std::unique_ptr<Session> session_;
  std::vector<bool> signalled_;
};

e2e::XSession* CompositorWatchTest::xSession_ = nullptr;
QApplication* CompositorWatchTest::app_ = nullptr;

TEST_F(CompositorWatchTest, XcompmgrStartingAndStoppingIsSignalled) {
  e2e::ProcessOptions options;
  options.argv = {"xcompmgr"};
  options.env["DISPLAY"] = xSession_->DisplayName();
  options.logPath = "/tmp/compositor_watch_xcompmgr.log";
  auto compositor = std::make_unique<e2e::Process>(options);
  EXPECT_TRUE(Until(true)) << "xcompmgr started, the session did not see it";
  EXPECT_EQ(signalled_, std::vector<bool>{true});
  compositor->Stop();
  EXPECT_TRUE(Until(false)) << "xcompmgr stopped, the session did not see it";
  EXPECT_EQ(signalled_, (std::vector<bool>{true, false}));
}

// Another client owns the selection, then goes each way a manager can.
TEST_F(CompositorWatchTest, AnOwnerOfTheSelectionIsFollowedHoweverItGoes) {
  enum class Goes { kLetsTheSelectionGo, kDestroysItsWindow, kDisconnects };
  const struct {
    const char* what;
    Goes goes;
  } cases[] = {
      {"lets the selection go", Goes::kLetsTheSelectionGo},
      {"destroys its window", Goes::kDestroysItsWindow},
      {"closes its connection", Goes::kDisconnects},
  };
  for (const auto& c : cases) {
    signalled_.clear();
    xcb_connection_t* other = xcb_connect(xSession_->DisplayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 13, "_NET_WM_CM_S0"), nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const xcb_window_t owner = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(other, owner, atom->atom, XCB_CURRENT_TIME);
    xcb_composite_redirect_subwindows(other, root, XCB_COMPOSITE_REDIRECT_MANUAL);
    xcb_flush(other);
    EXPECT_TRUE(Until(true)) << c.what << ": taken, not seen";
    switch (c.goes) {
      case Goes::kLetsTheSelectionGo: xcb_set_selection_owner(other, XCB_NONE, atom->atom, XCB_CURRENT_TIME); break;
      case Goes::kDestroysItsWindow: xcb_destroy_window(other, owner); break;
      case Goes::kDisconnects: break;
    }
    std::free(atom);
    xcb_flush(other);
    if (c.goes == Goes::kDisconnects) {
      xcb_disconnect(other);
      other = nullptr;
    }
    EXPECT_TRUE(Until(false)) << c.what << ": gone, not seen";
    EXPECT_EQ(signalled_, (std::vector<bool>{true, false})) << c.what;
    if (other) xcb_disconnect(other);
  }
}

// An owner of the selection that redirects the windows only some of the
// time: composited only while it does, followed as the redirect changes
// along with a window of the root's mapped or unmapped (as kwin's overlay
// window).
TEST_F(CompositorWatchTest, TheSelectionKeptWithoutRedirectingIsNotCompositing) {
  xcb_connection_t* other = xcb_connect(xSession_->DisplayName().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(other), 0);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 13, "_NET_WM_CM_S0"), nullptr);
  ASSERT_NE(atom, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  const xcb_window_t owner = xcb_generate_id(other);
  xcb_create_window(other, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const uint32_t overrideRedirect = 1;
  const xcb_window_t overlay = xcb_generate_id(other);
  xcb_create_window(other, XCB_COPY_FROM_PARENT, overlay, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_map_window(other, overlay);
  xcb_set_selection_owner(other, owner, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  xcb_flush(other);
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  {
    // Owned, nothing redirected, as a look at start finds it.
    glasslate::X11CompositorWatch look(glasslate::ToolkitXcbConnection(), glasslate::ToolkitXDisplay(), nullptr);
    EXPECT_FALSE(look.Runs()) << "the selection alone taken for compositing";
  }
  xcb_composite_redirect_subwindows(other, root, XCB_COMPOSITE_REDIRECT_MANUAL);
  xcb_flush(other);
  EXPECT_TRUE(Until(true)) << "owned and redirected, not seen";
  for (int round = 0; round < 3; ++round) {
    xcb_composite_unredirect_subwindows(other, root, XCB_COMPOSITE_REDIRECT_MANUAL);
    xcb_unmap_window(other, overlay);
    xcb_flush(other);
    EXPECT_TRUE(Until(false)) << "round " << round << ": no longer redirected, not seen";
    xcb_composite_redirect_subwindows(other, root, XCB_COMPOSITE_REDIRECT_MANUAL);
    xcb_map_window(other, overlay);
    xcb_flush(other);
    EXPECT_TRUE(Until(true)) << "round " << round << ": redirected again, not seen";
  }
  EXPECT_EQ(signalled_, (std::vector<bool>{true, false, true, false, true, false, true}));
  xcb_disconnect(other);
  EXPECT_TRUE(Until(false));
}

}  // namespace
