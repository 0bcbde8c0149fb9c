// Reading the desktop from a real X server: the root holds a pattern in
// which every pixel differs from its neighbours, and every pixel read must
// be the one at its place, whatever the rectangle's width, however many
// bands it takes and wherever it leaves the screen; and a copy from the
// display canvas into a picture, read straight into it where it can be,
// gives the pixels of the plain copy.
// Xlib's macros clash with the test framework's names: it comes first.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "pixel_pattern.h"
#include "shell_qt/canvas/qt_bitmap.h"
#include "shell_qt/desktop_capture/x11_desktop.h"
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using glasslate::TRect;
using glasslate::X11DisplayCanvas;
using glasslate::X11DisplayDevice;

// The display canvas, counting its straight reads into a target.
class CountingDisplayCanvas : public X11DisplayCanvas {
 public:
  using X11DisplayCanvas::X11DisplayCanvas;
  bool CopyInto(const TRect& rect, QImage& target, QPoint at) override {
    const bool done = X11DisplayCanvas::CopyInto(rect, target, at);
    straight += done ? 1 : 0;
    return done;
  }
  int straight = 0;
};

// The plain path: the pixels are read into an image of their own first.
class PlainDisplayCanvas : public X11DisplayCanvas {
 public:
  using X11DisplayCanvas::X11DisplayCanvas;
  bool CopyInto(const TRect&, QImage&, QPoint) override { return false; }
};

class X11DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    e2e::XSessionOptions options;
    options.windowManager = false;
    options.width = 1000;
    options.height = 700;
    session_ = new e2e::XSession(options);  // throws, and so fails, without Xvfb
    setenv("DISPLAY", session_->DisplayName().c_str(), 1);
    PaintRoot();
  }
  static void TearDownTestSuite() { delete session_; }

  static void PaintRoot() {
    Display* d = XOpenDisplay(session_->DisplayName().c_str());
    ASSERT_NE(d, nullptr);
    const int screen = DefaultScreen(d);
    const int w = session_->Width(), h = session_->Height();
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, 0,
                                 static_cast<char*>(std::malloc(static_cast<size_t>(w) * h * 4)),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) XPutPixel(image, x, y, PatternAt(x, y));
    const GC gc = XCreateGC(d, RootWindow(d, screen), 0, nullptr);
    XPutImage(d, RootWindow(d, screen), gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(d, False);
    XFreeGC(d, gc);
    XDestroyImage(image);
    XCloseDisplay(d);
  }

  // "" when `got` holds the root's pixels of `source` at `at`, black where
  // source leaves the screen; else where it first goes wrong.
  static std::string Problem(const QImage& got, const QRect& source, QPoint at) {
    const QRect screen(0, 0, session_->Width(), session_->Height());
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x) {
        const QPoint p = source.topLeft() + QPoint(x, y);
        const uint32_t want = screen.contains(p) ? PatternAt(p.x(), p.y()) : 0;
        const uint32_t have = got.pixel(at.x() + x, at.y() + y) & 0xFFFFFF;
        if (have != want) {
          std::ostringstream out;
          out << "pixel of (" << p.x() << ", " << p.y() << "): " << std::hex << have << " instead of " << want;
          return out.str();
        }
      }
    return "";
  }

  static e2e::XSession* session_;
};

e2e::XSession* X11DisplayTest::session_ = nullptr;

TEST_F(X11DisplayTest, EveryPixelComesFromItsPlace) {
  const std::unique_ptr<X11DisplayDevice> device = X11DisplayDevice::Open();
  ASSERT_NE(device, nullptr);
  const struct {
    const char* what;
    QRect source;
    QPoint at;
  } cases[] = {
      {"the whole screen, many bands, the last one short", QRect(0, 0, 1000, 700), QPoint(0, 0)},
      {"an odd width, three bands", QRect(17, 5, 333, 690), QPoint(4, 3)},
      {"one row", QRect(100, 699, 400, 1), QPoint(0, 0)},
      {"leaving the screen at the top left", QRect(-20, -10, 300, 200), QPoint(0, 0)},
      {"leaving the screen at the bottom right", QRect(900, 650, 200, 100), QPoint(2, 2)},
  };
  for (const auto& c : cases) {
    QImage target(c.source.width() + c.at.x() + 3, c.source.height() + c.at.y() + 3, QImage::Format_RGB32);
    target.fill(0xFF123456);
    EXPECT_TRUE(device->GrabInto(c.source, target, c.at)) << c.what;
    EXPECT_EQ(Problem(target, c.source, c.at), "") << c.what;
    // Nothing outside the place asked for is touched.
    EXPECT_EQ(target.pixel(target.width() - 1, target.height() - 1), 0xFF123456u) << c.what;
  }
  // The same device reads again, through the same bands.
  const QImage again = device->Grab(QRect(0, 0, 1000, 700));
  ASSERT_FALSE(again.isNull());
  EXPECT_EQ(Problem(again, QRect(0, 0, 1000, 700), QPoint(0, 0)), "");
}

TEST_F(X11DisplayTest, AStraightReadIntoThePictureEqualsThePlainCopy) {
  const std::unique_ptr<X11DisplayDevice> device = X11DisplayDevice::Open();
  ASSERT_NE(device, nullptr);
  CountingDisplayCanvas fast(*device);
  PlainDisplayCanvas plain(*device);
  const struct {
    const char* what;
    TRect dest, source;
    bool straight;  // whether the straight read serves
  } cases[] = {
      {"the whole screen onto the whole picture", {0, 0, 1000, 700}, {0, 0, 1000, 700}, true},
      {"an odd rectangle to another place", {3, 7, 336, 697}, {17, 2, 350, 692}, true},
      {"one pixel in the last corner", {999, 699, 1000, 700}, {0, 0, 1, 1}, true},
      {"a source leaving the screen at the top left", {0, 0, 300, 200}, {-20, -10, 280, 190}, true},
      {"a source leaving the screen at the bottom right", {10, 10, 210, 110}, {900, 650, 1100, 750}, true},
      {"turned rectangles", {336, 697, 3, 7}, {350, 692, 17, 2}, true},
      {"a place partly off the picture", {-5, 600, 95, 800}, {0, 0, 100, 200}, false},
      {"a place wholly off the picture", {2000, 0, 2100, 100}, {0, 0, 100, 100}, false},
      {"scaled", {0, 0, 500, 350}, {0, 0, 1000, 700}, false},
      {"empty", {10, 10, 10, 10}, {0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    glasslate::QtBitmap fastPicture(96), plainPicture(96);
    for (glasslate::QtBitmap* picture : {&fastPicture, &plainPicture}) {
      picture->SetWidth(1000);
      picture->SetHeight(700);
      picture->Image().fill(0xFF123456);
    }
    const int before = fast.straight;
    fastPicture.GetCanvas().CopyRect(c.dest, fast, c.source);
    plainPicture.GetCanvas().CopyRect(c.dest, plain, c.source);
    static_cast<glasslate::QtCanvas&>(fastPicture.GetCanvas()).Flush();
    static_cast<glasslate::QtCanvas&>(plainPicture.GetCanvas()).Flush();
    EXPECT_EQ(fast.straight - before, c.straight ? 1 : 0) << c.what;
    EXPECT_TRUE(fastPicture.Image() == plainPicture.Image()) << c.what;
  }
}

}  // namespace
