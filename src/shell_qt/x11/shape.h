// A window's see-through shape (its bounding region), set straight on the
// X server.
//
// The toolkit sends a shape as one request, which the server takes apart
// by the request's 16-bit length: one of more than 32765 rectangles (sent
// as a big request) comes out as an empty shape, and the whole window
// vanishes. A detailed instrument on a large window, a wide protractor
// say, needs more than that. Such a shape is built on a
// hidden window, a request's worth at a time, and copied to the window in
// one step, so the server recomputes what shows on screen once.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <memory>

class QWidget;

namespace glasslate {

class X11Session;

// Which of a window's shapes: what shows of it, or where it takes input.
enum class ShapeKind { kBounding, kInput };

class X11Shape {
 public:
  // `window`'s shape of `kind` on the session's toolkit connection; null
  // unless the server has the shape extension (the caller then uses the
  // toolkit's mask).
  static std::unique_ptr<X11Shape> For(X11Session& session, QWidget& window, ShapeKind kind = ShapeKind::kBounding);
  ~X11Shape();
  X11Shape(const X11Shape&) = delete;
  X11Shape& operator=(const X11Shape&) = delete;

  // The window shows exactly `region` (window coordinates) and passes
  // clicks elsewhere to what lies beneath. `remap`: the window is taken
  // off the screen while its shape changes (see ShapedX11Surface); what
  // it showed must then be put again.
  void Set(const QRegion& region, bool remap = false);
  // The whole window shows again.
  void Clear();
  // The same shape set on another window (X11 lets a client shape any
  // window: a window manager's frame, say), in that window's coordinates.
  void SetOn(uint32_t window, const QRegion& region);
  // Another window gets this window's shape as the server holds it, moved
  // by `at`, cut to `clip` and with `plus` added (all in that window's
  // coordinates): the same as SetOn with that region, without sending its
  // rectangles again.
  void CopyOnto(uint32_t window, QPoint at, const QRect& clip, const QRegion& plus);

 private:
  struct Native;
  explicit X11Shape(std::unique_ptr<Native> native);
  // The hidden window large shapes are built on, made on `window`'s
  // screen when there is none yet; false when `window` is gone.
  bool MadeBuilder(uint32_t window);

  std::unique_ptr<Native> native_;
};

}  // namespace glasslate
