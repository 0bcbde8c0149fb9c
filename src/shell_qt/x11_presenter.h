// Shows rectangles of the back buffer on a widget's own X window, sent
// straight over the display connection. The toolkit's way goes through a
// second full-screen image (its backing store, in shared memory that both
// this process and the X server have to fault in page by page) before the
// server sees a pixel; for a full-screen picture that costs more than
// everything else in entering capture together.
//
// Pixels can travel through a small shared-memory staging area where the
// server offers one (a local display): the rectangles are packed into it
// and each is put with a request of a few bytes, which the server clips to
// the window's see-through shape before copying. Otherwise they go inside
// the requests, over the socket.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
  // the window; parts outside the image are left alone. `shared`: through
  // the staging area where there is one. Returns the request sequence
  // number of the first put (none when nothing was put): what the server
  // lost before handling it, the show has put back.
  // `defined`, when not empty: only its pixels need come out right, the
  // window's shape hides the rest, and through the staging area only they
  // are copied (the others are what the area held).
  std::optional<uint32_t> Show(const QImage& image, const QRegion& region, bool shared,
                               const QRegion& defined = QRegion());

 private:
  struct Native;
  explicit X11Presenter(std::unique_ptr<Native> native);
  // Over the socket, in requests of bounded size; returns the sequence
  // number of the first (`rect` must not be empty).
  uint32_t PutRows(const QImage& image, const QRect& rect);
  bool EnsureStaging(size_t bytes);
  void ReleaseStaging();
  // Waits until the server has read everything put from the staging area.
  void WaitForServer();

  std::unique_ptr<Native> native_;
  std::vector<uint32_t> scratch_;  // a narrow rectangle's rows, made contiguous
};

}  // namespace glasslate
