// The see-through shape as the X server holds it after X11Shape sets it on
// a real window of a private X server: regions of every size come back
// exactly, a large one included, whose rectangles no single request holds,
// also when the window is taken off the screen while the shape changes;
// and pixels put on the shaped window come out right inside the shape when
// only the part that can show is copied for them, or is copied to the
// shared copy while the shape is built.
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel_pattern.h"
#include "shell_qt/see_through/see_through_mask.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/presenter.h"
#include "shell_qt/x11/shape.h"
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
    program_ = glasslate::LookAtSession().release();
  }
  static void TearDownTestSuite() {
    delete program_;
    delete app_;
    delete session_;
  }
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    window_->resize(700, 400);
    window_->show();
    ASSERT_NE(program_->X11(), nullptr);
    shape_ = X11Shape::For(*program_->X11(), *window_);
    ASSERT_NE(shape_, nullptr) << "no shape extension on the test's X server";
  }

  // The window's bounding (or input) region as the server reports it.
  QRegion ServerShape(uint8_t kind = XCB_SHAPE_SK_BOUNDING) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(window_->winId());
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, kind), nullptr);
    if (!reply) return {};
    QRegion region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
      region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return region;
  }

  bool Viewable() {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window_->winId())), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
  }

  static e2e::XSession* session_;
  static QApplication* app_;
  static glasslate::Session* program_;  // the program's look at it
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<X11Shape> shape_;
};

e2e::XSession* X11ShapeTest::session_ = nullptr;
QApplication* X11ShapeTest::app_ = nullptr;
glasslate::Session* X11ShapeTest::program_ = nullptr;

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
  // Set in place, and with the window taken off the screen meanwhile: the
  // same region, and the window is back on the screen.
  for (const bool remap : {false, true}) {
    for (const Case& c : cases) {
      shape_->Set(c.region, remap);
      const QRegion back = ServerShape();
      EXPECT_EQ(back.rectCount(), c.region.rectCount()) << c.what << (remap ? ", remapped" : "");
      EXPECT_TRUE(back == c.region) << c.what << (remap ? ", remapped" : "") << ": the server holds another region";
      EXPECT_TRUE(Viewable()) << c.what << (remap ? ", remapped" : "");
    }
  }
}

// The test pattern, or with `inverted` its complement, which differs from
// it in every pixel.
QImage Pattern(QSize size, bool inverted) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, 0xFF000000u | ((inverted ? ~PatternAt(x, y) : PatternAt(x, y)) & 0xFFFFFFu));
  return image;
}

// A picture of the key colour with the test pattern's pixels in `opaque`.
QImage KeyedPattern(QSize size, const QRegion& opaque) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  for (const QRect& r : opaque)
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const uint32_t rgb = PatternAt(x, y) & 0xFFFFFFu;
        image.setPixel(x, y, 0xFF000000u | (rgb == 0xC0C0C0u ? rgb ^ 1u : rgb));  // never the key
      }
  return image;
}

class X11ShapedShowTest : public X11ShapeTest {
 protected:
  void SetUp() override {
    X11ShapeTest::SetUp();
    QElapsedTimer waited;
    waited.start();
    while (!window_->windowHandle()->isExposed() && waited.elapsed() < 5000) QApplication::processEvents();
    ASSERT_TRUE(window_->windowHandle()->isExposed());
    presenter_ = glasslate::X11Presenter::For(*program_->X11(), *window_);
    ASSERT_NE(presenter_, nullptr);
  }

  // The pixels inside `shape` that the server holds for the window and
  // that are not `image`'s.
  int WrongInside(const QRegion& shape, const QImage& image) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto window = static_cast<xcb_window_t>(window_->winId());
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(image.width()),
                      static_cast<uint16_t>(image.height()), ~0u),
        nullptr);
    if (!reply) return -1;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    int wrong = 0;
    for (const QRect& r : shape)
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if ((pixels[y * image.width() + x] & 0xFFFFFFu) != (image.pixel(x, y) & 0xFFFFFFu)) ++wrong;
    std::free(reply);
    return wrong;
  }

  std::unique_ptr<glasslate::X11Presenter> presenter_;
};

// Thin runs in rows that differ, a block, and the toolbar's strip; and
// blocks across the window, cut across the shape's bands (of two widths: a
// region would join them into one).
const QRegion kShape = Ticks(120, 40) + QRect(250, 200, 90, 70) + QRect(0, 0, 606, 17);
QRegion WideBlocks(QSize size) {
  return QRegion(0, 0, size.width(), 77) + QRect(0, 77, size.width() - 10, size.height() - 77);
}

TEST_F(X11ShapedShowTest, PixelsPutWithOnlyTheShapesPartCopiedShowRightInsideTheShape) {
  shape_->Set(kShape);
  const QSize size = window_->size();
  // First another picture through the staging area, which keeps its pixels:
  // a copy that left out what shows would put them on screen.
  presenter_->Show(Pattern(size, true), QRegion(QRect(QPoint(0, 0), size)), true);
  const QImage image = Pattern(size, false);
  presenter_->Show(image, WideBlocks(size), true, kShape);
  EXPECT_EQ(WrongInside(kShape, image), 0) << "pixels inside the shape that are not the picture's";
}

TEST_F(X11ShapedShowTest, WhatTheShapeBuildCopiesToTheSharedCopyShowsRightInsideTheShape) {
  const QSize size = window_->size();
  // The shared copy first holds another picture, all of it on screen.
  const QImage other = Pattern(size, true);
  uint8_t* shared = presenter_->SharedCopy(other);
  ASSERT_NE(shared, nullptr) << "no shared memory with the test's X server";
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(shared + static_cast<ptrdiff_t>(y) * other.bytesPerLine(), other.constScanLine(y),
                static_cast<size_t>(other.bytesPerLine()));
  presenter_->PutSharedCopy(QRegion(QRect(QPoint(0, 0), size)));
  // Then a gauge's picture: its shape, built over part of the window with
  // the strip always opaque, copies what shows as it goes.
  const QRect strip(0, 0, 606, 17);
  const QImage image = KeyedPattern(size, kShape);
  shared = presenter_->SharedCopy(image);
  ASSERT_NE(shared, nullptr);
  const QRegion shape = glasslate::OpaqueRegion(image, glasslate::clSilver, strip, QRegion(0, 10, 600, 300), shared);
  ASSERT_TRUE(shape == kShape);
  shape_->Set(shape);
  presenter_->PutSharedCopy(WideBlocks(size));
  EXPECT_EQ(WrongInside(shape, image), 0) << "pixels inside the shape that are not the picture's";
}

// The top-levels other than the window that carry a bounding shape. A
// compositing manager follows every top-level's bounding shape, mapped or
// not, and may repaint the extents of each change: a large shape built on
// a helper window must change none.
int OtherBoundingShaped(xcb_window_t window) {
  xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return -1;
  int shaped = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    if (children[i] == window) continue;
    xcb_shape_query_extents_reply_t* extents =
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, children[i]), nullptr);
    if (extents && extents->bounding_shaped) ++shaped;
    std::free(extents);
  }
  std::free(tree);
  return shaped;
}

TEST_F(X11ShapeTest, ALargeShapeComesBackExactlyAndShapesNoOtherWindow) {
  struct Case {
    const char* what;
    glasslate::ShapeKind kind;
    uint8_t serverKind;
  };
  const Case cases[] = {
      {"input shape", glasslate::ShapeKind::kInput, XCB_SHAPE_SK_INPUT},
      {"bounding shape", glasslate::ShapeKind::kBounding, XCB_SHAPE_SK_BOUNDING},
  };
  const QRegion large = Ticks(300, 150);  // 45000 rectangles: more than one request holds
  for (const Case& c : cases) {
    std::unique_ptr<X11Shape> shape = X11Shape::For(*program_->X11(), *window_, c.kind);
    ASSERT_NE(shape, nullptr);
    shape->Set(large);
    EXPECT_TRUE(ServerShape(c.serverKind) == large) << c.what << ": the server holds another region";
    EXPECT_EQ(OtherBoundingShaped(static_cast<xcb_window_t>(window_->winId())), 0)
        << c.what << ": another top-level of the program carries a bounding shape";
  }
}

TEST_F(X11ShapeTest, ClearingShowsTheWholeWindowAgain) {
  shape_->Set(Ticks(300, 150));
  shape_->Clear();
  EXPECT_TRUE(ServerShape() == QRegion(0, 0, 700, 400));
}

}  // namespace
