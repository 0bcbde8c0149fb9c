// Shows rectangles of the back buffer on a widget's own X window, sent
// straight over the display connection. The toolkit's way goes through a
// second full-screen image (its backing store, in shared memory that both
// this process and the X server have to fault in page by page) before the
// server sees a pixel; for a full-screen picture that costs more than
// everything else in entering capture together.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace glasslate {

class X11Presenter {
 public:
  // Null unless the program runs on X11 and the widget's native window
  // takes 32-bit RGB pixels as the back buffer holds them; the caller then
  // paints the ordinary way.
  static std::unique_ptr<X11Presenter> For(QWidget& widget);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Puts the pixels of `region` of `image` (RGB32) at the same place in
  // the window; parts outside the image are left alone.
  void Show(const QImage& image, const QRegion& region);

 private:
  struct Native;
  explicit X11Presenter(std::unique_ptr<Native> native);
  void PutRows(const QImage& image, const QRect& rect);

  std::unique_ptr<Native> native_;
  std::vector<uint32_t> scratch_;  // a narrow rectangle's rows, made contiguous
};

}  // namespace glasslate
