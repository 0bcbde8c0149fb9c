// Shows rectangles of the back buffer on a widget's own X window, sent
// straight over the display connection. The toolkit's way goes through a
// second full-screen image (its backing store, in shared memory that both
// this process and the X server have to fault in page by page) before the
// server sees a pixel, and for a full-screen picture that is the dearest
// step of entering capture.
//
// Pixels can travel through a small shared-memory staging area where the
// server offers one (a local display): the rectangles are packed into it
// and each is put with a request of a few bytes, which the server clips to
// the window's see-through shape before copying. Otherwise they go inside
// the requests, over the socket.
//
// A see-through window's pixels can also be written, at their own places,
// into a shared area laid out as the back buffer, as the shape is worked
// out: what shows of a gauge is a small part of the large blocks it is put
// in, and showing then copies nothing.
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

class X11Session;
struct SharedArea;

class X11Presenter {
 public:
  // On the session's toolkit connection; null without one, or unless the
  // widget's native window takes 32-bit RGB pixels as the back buffer holds
  // them (the caller then paints the ordinary way).
  static std::unique_ptr<X11Presenter> For(X11Session& session, QWidget& widget);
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

  // A shared area laid out as `like` (RGB32: its size and bytes per line),
  // for PutSharedCopy; null where there is none (no shared memory, a
  // remote display, too large for the system). Waits until the server has
  // read what the last PutSharedCopy put, so it may be written at once.
  // What it holds is left as it was.
  uint8_t* SharedCopy(const QImage& like);
  // Puts `region` of the shared copy at the same place in the window.
  void PutSharedCopy(const QRegion& region);
  // Gives its memory back (a window that is not see-through has no use
  // for it).
  void ReleaseSharedCopy();

 private:
  struct Native;
  explicit X11Presenter(std::unique_ptr<Native> native);
  // Over the socket, in requests of bounded size; returns the sequence
  // number of the first (`rect` must not be empty).
  uint32_t PutRows(const QImage& image, const QRect& rect);
  // At least `bytes` of shared memory in `area`; `populate`: its pages made
  // at once, not at each first write.
  bool Ensure(SharedArea& area, size_t bytes, bool populate);
  void Release(SharedArea& area);
  // After puts from `area`: the server is asked when it is done with them.
  void MarkRead(SharedArea& area);
  // Waits until the server has read everything put from `area`.
  void WaitForServer(SharedArea& area);

  std::unique_ptr<Native> native_;
  std::vector<uint32_t> scratch_;  // a narrow rectangle's rows, made contiguous
};

}  // namespace glasslate
