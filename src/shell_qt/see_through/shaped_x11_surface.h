// The see-through drawing as a shaped window: the window is cut to the
// pixels of the drawing that are not the key colour (the X shape extension,
// or the toolkit's mask elsewhere), and the drawing area's pixels are put
// from the back buffer through an X11Presenter where there is one. A
// translucent window (Wayland, where the compositor ignores any cut) shows
// the key colour's pixels as transparent and takes input only within the
// same shape.
//
// On X11 the drawing area is a window of its own that the window manager
// never sees, kept over the client area by an X11FrameFollower, and only it
// is cut to the drawing; the top-level window shows just its toolbar, a
// shape that changes with the toolbar alone. A drawing is sent only once
// the server has handled the last one: those made meanwhile replace each
// other, and the latest goes out.
#pragma once

#include <QImage>
#include <QMargins>
#include <QRegion>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "shell_qt/see_through/overlay_surface.h"
#include "shell_qt/canvas/qt_canvas.h"

class QPainter;

namespace glasslate {

class DrawingAreaWidget;
class Session;
class X11ExposeWatch;
class X11FrameFollower;
class X11FramePacer;
class X11Presenter;
class X11Shape;

// The part of a window of size `window` that is drawn: no more than the
// desktop (of size `desktop`, empty when unknown) shows at once.
QSize DrawnSize(QSize window, QSize desktop);

class ShapedX11Surface : public OverlaySurface {
 public:
  // Makes the drawing area as a child of `window`, which the shape cuts,
  // the way `session` allows; the back buffer's canvas restores the way
  // `restore` says.
  ShapedX11Surface(const Session& session, QWidget& window, int32_t pixelsPerInch, Restore restore,
                   OverlayHooks hooks);
  ~ShapedX11Surface() override;
  ShapedX11Surface(const ShapedX11Surface&) = delete;
  ShapedX11Surface& operator=(const ShapedX11Surface&) = delete;

  QWidget& DrawingArea() override;
  Canvas& BackBufferCanvas() override { return canvas_; }
  void Flush() override { canvas_.Flush(); }
  void Resize(QSize size, bool overDesktop) override;
  void ShowDrawnChanges() override;
  void DrawIfStale() override;
  void SetSeeThrough(bool on) override;
  void TakeOffShape() override;
  const QRegion& SeeThroughShape() const override { return shape_; }

 private:
  // A paint of `area` of the drawing area.
  void Paint(const QRegion& area);
  // Shapes the see-through drawing and puts what changed since the last
  // put on screen.
  void SendDrawing();
  // With a drawing area of its own: the top-level shows only the toolbar.
  void ShapeToolbar();
  // The top-level window the drawing area shows in.
  QWidget& ShownIn();
  // Puts what of `area` the server lost, through the presenter.
  void PutExposed(X11Presenter& presenter, const QRegion& area);
  // Paints `area` from the back buffer through the toolkit.
  void PaintThroughToolkit(QPainter& painter, const QRegion& area);
  // Puts `tiles` (whole tiles of the back buffer, as the canvas reports
  // changes) on screen as they stand.
  void PutTiles(X11Presenter& presenter, const QRegion& tiles);
  // The presenter, or null where the toolkit paints.
  X11Presenter* Presenter();
  // The presenter while the drawing area is shown; null while hidden, or
  // where the toolkit paints.
  X11Presenter* ShownPresenter();
  void RebuildShape();
  // Shows only `region` of the window; an empty one: the whole window.
  void SetShape(const QRegion& region);
  // A translucent window takes input within the shape, and on its
  // decoration.
  void SetInputRegion();
  // A back buffer of `size`: filled with the key, or left as it is where a
  // picture is copied over all of it next.
  QImage NewBackBuffer(QSize size, bool overDesktop) const;
  // Says once, on the error output, that a window of this size is drawn in
  // part only.
  void ReportUndrawn(QSize window);

  const Session& session_;
  QWidget& window_;
  OverlayHooks hooks_;
  // The drawing area is a window of its own.
  bool ownWindow_ = false;
  // The window is translucent (Wayland): the key colour's pixels are made
  // transparent, and the mask sets only where input goes.
  bool translucent_ = false;
  // The decoration's margins the input region was last set for.
  QMargins inputMargins_;
  // Where a translucent window's pixels are made before they are painted,
  // kept from paint to paint.
  QImage translucentScratch_;
  QImage backBuffer_;
  QtCanvas canvas_;
  DrawingAreaWidget* drawingArea_ = nullptr;
  std::unique_ptr<X11Presenter> presenter_;
  // Sets the drawing's shape on X11 (null elsewhere: the toolkit's mask
  // then, on the window).
  std::unique_ptr<X11Shape> x11Shape_;
  // With a drawing area of its own: the top-level's shape, the toolbar as
  // last set, and on which native window.
  std::unique_ptr<X11Shape> toolbarShape_;
  std::optional<QRect> toolbarShaped_;
  WId toolbarShapedOn_ = 0;
  std::unique_ptr<X11FrameFollower> follower_;
  // Drawings made while the server is behind wait for it here.
  std::unique_ptr<X11FramePacer> pacer_;
  QTimer catchUp_;
  // Where the see-through shape was looked for, and so lies within: the
  // tiles drawn on since the last fill with the key, and the toolbar.
  QRegion shapeTiles_;
  QRegion shape_;
  // The presenter's shared copy holds the pixels of the shape as it was
  // built: puts of a see-through window are made from there.
  bool shapeInSharedCopy_ = false;
  // The drawing area was taken off the screen to be reshaped: all of it is
  // put again.
  bool remapped_ = false;
  bool seeThrough_ = true;
  bool undrawnReported_ = false;
  // The back buffer holds the form's last drawing at the window's size. A
  // paint the window system asks for (an expose) then only shows it: a
  // redraw there would wipe a live measurement drawn over the picture.
  bool drawingCurrent_ = false;
  // Set while a paint runs the form's paint handler.
  bool inPaint_ = false;
  // Without a shape (capture): the request from which the whole back
  // buffer has been on screen, and what the server lost after it (the
  // exposes heard since). A paint then puts back only what was lost: the
  // expose of a window grown to the desktop's size, or a repaint the
  // toolkit asks for, come after the picture has been put whole.
  std::optional<uint32_t> wholeShownFrom_;
  QRegion lostSinceWholeShown_;
  std::unique_ptr<X11ExposeWatch> exposeWatch_;
};

}  // namespace glasslate
