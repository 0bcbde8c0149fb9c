// Whether a window manager that moves windows on request runs, read off a
// private X server's root the way window managers announce themselves:
// each row sets the root's announcement up as one would leave it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell_qt/x11/move_resize_support.h"
#include "x_session.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// How the root and the check window are left.
enum class Check {
  kNone,         // no _NET_SUPPORTING_WM_CHECK on the root
  kLive,         // a live window that names itself
  kNotItself,    // a live window that does not carry the property
  kGone,         // the root names a window that no longer exists
};

struct Row {
  const char* name;
  Check check;
  bool supportedListsMoveResize;
  bool expected;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class MoveResizeSupportTest : public ::testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() {
    e2e::XSessionOptions options;
    options.windowManager = false;
    xSession_ = new e2e::XSession(options);  // throws, and so fails, without Xvfb
  }
  static void TearDownTestSuite() { delete xSession_; }

  void SetUp() override {
    c_ = xcb_connect(xSession_->DisplayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(c_), 0);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    check_ = Atom(c_, "_NET_SUPPORTING_WM_CHECK");
    supported_ = Atom(c_, "_NET_SUPPORTED");
    xcb_delete_property(c_, root_, check_);
    xcb_delete_property(c_, root_, supported_);
  }
  void TearDown() override {
    xcb_delete_property(c_, root_, check_);
    xcb_delete_property(c_, root_, supported_);
    Sync();
    xcb_disconnect(c_);
  }

  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_window_t NewWindow() {
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return w;
  }
  void SetWindowProperty(xcb_window_t on, xcb_window_t value) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, on, check_, XCB_ATOM_WINDOW, 32, 1, &value);
  }

  static e2e::XSession* xSession_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t check_ = 0, supported_ = 0;
};

e2e::XSession* MoveResizeSupportTest::xSession_ = nullptr;

TEST_P(MoveResizeSupportTest, TellsAWindowManagerThatMovesOnRequest) {
  const Row& row = GetParam();
  switch (row.check) {
    case Check::kNone: break;
    case Check::kLive: {
      const xcb_window_t w = NewWindow();
      SetWindowProperty(w, w);
      SetWindowProperty(root_, w);
      break;
    }
    case Check::kNotItself: SetWindowProperty(root_, NewWindow()); break;
    case Check::kGone: {
      const xcb_window_t w = NewWindow();
      SetWindowProperty(w, w);
      SetWindowProperty(root_, w);
      xcb_destroy_window(c_, w);
      break;
    }
  }
  // With no window manager at all, no list either.
  const bool noList = row.check == Check::kNone && !row.supportedListsMoveResize;
  std::vector<xcb_atom_t> list = {Atom(c_, "_NET_WM_STATE"), Atom(c_, "_NET_FRAME_EXTENTS")};
  if (row.supportedListsMoveResize) list.push_back(Atom(c_, "_NET_WM_MOVERESIZE"));
  if (!noList)
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, supported_, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(list.size()), list.data());
  Sync();
  EXPECT_EQ(glasslate::WindowManagerMovesOnRequest(c_, root_), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Announcements, MoveResizeSupportTest,
    ::testing::Values(Row{"NoWindowManager", Check::kNone, false, false},
                      Row{"ListLeftBehindByOneThatWent", Check::kGone, true, false},
                      Row{"ListWithoutACheckWindow", Check::kNone, true, false},
                      Row{"CheckWindowNotNamingItself", Check::kNotItself, true, false},
                      Row{"RunningWithoutTheRequest", Check::kLive, false, false},
                      Row{"RunningWithTheRequest", Check::kLive, true, true}),
    [](const ::testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

}  // namespace
