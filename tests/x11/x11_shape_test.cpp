// The see-through shape as the X server holds it after X11Shape sets it on
// a real window of a private X server: regions of every size come back
// exactly, a large one included, whose rectangles no single request holds.
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shell_qt/x11_shape.h"
#include "x_session.h"

namespace {

using glasslate::X11Shape;

// Rows of short runs, as a gauge's ticks make them: `rows` bands of `perRow`
// rectangles each. Neighbouring rows differ, so no two bands merge.
QRegion Ticks(int rows, int perRow) {
  std::vector<QRect> rects;
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < perRow; ++i) rects.emplace_back(i * 4 + y % 2, y, 2, 1);
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

class X11ShapeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    e2e::XSessionOptions options;
    options.windowManager = false;
    session_ = new e2e::XSession(options);  // throws, and so fails, without Xvfb
    setenv("DISPLAY", session_->DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "x11_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    delete session_;
  }
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->resize(700, 400);
    window_->show();
    shape_ = X11Shape::For(*window_);
    ASSERT_NE(shape_, nullptr) << "no shape extension on the test's X server";
  }

  // The window's bounding region as the server reports it.
  QRegion ServerShape() {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(window_->winId());
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr);
    if (!reply) return {};
    QRegion region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
      region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return region;
  }

  static e2e::XSession* session_;
  static QApplication* app_;
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<X11Shape> shape_;
};

e2e::XSession* X11ShapeTest::session_ = nullptr;
QApplication* X11ShapeTest::app_ = nullptr;

TEST_F(X11ShapeTest, EveryRegionComesBackExactly) {
  struct Case {
    const char* what;
    QRegion region;
  };
  // 32765 rectangles fit one request: 218 bands of 150 end in the middle
  // of a band, the rest of which comes with the next piece.
  const Case cases[] = {
      {"a few rectangles", QRegion(0, 0, 606, 17) + QRect(0, 17, 1, 60)},
      {"5000 rectangles, one request", Ticks(100, 50)},
      {"45000 rectangles, in pieces", Ticks(300, 150)},
      {"a small one again replaces the large one", Ticks(10, 10)},
  };
  for (const Case& c : cases) {
    shape_->Set(c.region);
    const QRegion back = ServerShape();
    EXPECT_EQ(back.rectCount(), c.region.rectCount()) << c.what;
    EXPECT_TRUE(back == c.region) << c.what << ": the server holds another region";
  }
}

TEST_F(X11ShapeTest, ClearingShowsTheWholeWindowAgain) {
  shape_->Set(Ticks(300, 150));
  shape_->Clear();
  EXPECT_TRUE(ServerShape() == QRegion(0, 0, 700, 400));
}

}  // namespace
