// A framed top-level's input shape as X11InputShape leaves it on the frame:
// all of the frame outside the client area, and the client's shape inside
// it, clipped to it. The frame here is a plain window the test reparents
// the client into, as a window manager does.
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shell_qt/session/session.h"
#include "shell_qt/x11/input_shape.h"
#include "x_session.h"

namespace {

xcb_connection_t* Connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// Every request sent so far has been handled.
void RoundTrip() {
  xcb_connection_t* c = Connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

QRegion InputShapeOf(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  xcb_shape_get_rectangles_reply_t* reply =
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr);
  if (!reply) return {};
  std::vector<QRect> rects;
  const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
    rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
  std::free(reply);
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// Rows of short runs: `rows` bands of `perRow` rectangles.
QRegion Ticks(int rows, int perRow, QPoint at) {
  std::vector<QRect> rects;
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < perRow; ++i) rects.emplace_back(at.x() + i * 4 + y % 2, at.y() + y, 2, 1);
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

TEST(X11InputShapeTest, TheFrameTakesInputOutsideTheClientAndWhereTheClientsShapeIs) {
  e2e::XSessionOptions options;
  options.windowManager = false;
  e2e::XSession x(options);  // throws, and so fails, without Xvfb
  setenv("DISPLAY", x.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "x11_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  std::unique_ptr<glasslate::Session> program = glasslate::LookAtSession();
  ASSERT_NE(program->X11(), nullptr);

  QWidget window;
  window.resize(700, 400);
  window.show();
  xcb_connection_t* c = Connection();
  const auto client = static_cast<xcb_window_t>(window.winId());
  // The frame, as a window manager would make it: larger, the client at
  // (6, 28) inside.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_window_t frame = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, root, 40, 40, 712, 434, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(c, frame);
  xcb_reparent_window(c, client, frame, 6, 28);
  RoundTrip();
  std::unique_ptr<glasslate::X11InputShape> shape = glasslate::X11InputShape::For(*program->X11(), window);
  ASSERT_NE(shape, nullptr) << "no shape extension on the test's X server";

  const QRect clientArea(6, 28, 700, 400);
  const QRegion border = QRegion(0, 0, 712, 434) - clientArea;
  struct Case {
    const char* what;
    QRegion region;  // client coordinates
  };
  const Case cases[] = {
      {"the toolbar and a block", QRegion(0, 0, 606, 17) + QRect(250, 200, 90, 70)},
      {"45000 rectangles", Ticks(300, 150, {0, 20})},
      {"a shape reaching past the client's right and bottom edges", Ticks(50, 20, {660, 380}) + QRect(0, 0, 10, 10)},
      {"a small one again", QRegion(3, 4, 5, 6)},
  };
  for (const Case& k : cases) {
    shape->Set(k.region);
    const QRegion want = border + k.region.translated(clientArea.topLeft()).intersected(clientArea);
    EXPECT_TRUE(InputShapeOf(frame) == want) << k.what << ": the frame holds another input shape";
    EXPECT_TRUE(InputShapeOf(client) == k.region) << k.what << ": the client holds another input shape";
  }
  // The shape notices come back: none of them may be taken for the window
  // manager's and set the frame anew with something else.
  for (int i = 0; i < 20; ++i) {
    RoundTrip();
    app.processEvents();
  }
  EXPECT_TRUE(InputShapeOf(frame) == border + QRegion(3, 4, 5, 6).translated(clientArea.topLeft()));
}

}  // namespace
