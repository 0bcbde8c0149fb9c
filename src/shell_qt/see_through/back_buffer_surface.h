// What every see-through route shares: the back buffer the form draws into
// (no larger than the desktop) with its canvas, the drawing area that shows
// it, the see-through shape found among the tiles drawn on, and the paint
// that runs the form's paint handler only when the back buffer no longer
// holds the drawing. A route says how the shape cuts the window and may
// put pixels on screen past the toolkit; by default the drawing area is
// painted from the back buffer through the toolkit.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <cstdint>

#include "shell_qt/canvas/qt_canvas.h"
#include "shell_qt/see_through/overlay_surface.h"

class QPainter;

namespace glasslate {

class Session;

class DrawingAreaWidget;

// The part of a window of size `window` that is drawn: no more than the
// desktop (of size `desktop`, empty when unknown) shows at once.
QSize DrawnSize(QSize window, QSize desktop);

// Where the drawing area lives.
enum class DrawingAreaKind {
  kChild,        // a child widget over the client area
  kOwnX11Window  // an X window of its own that the window manager never sees
};

class BackBufferSurface : public OverlaySurface {
 public:
  ~BackBufferSurface() override;
  BackBufferSurface(const BackBufferSurface&) = delete;
  BackBufferSurface& operator=(const BackBufferSurface&) = delete;

  QWidget& DrawingArea() override;
  Canvas& BackBufferCanvas() override { return canvas_; }
  void Flush() override { canvas_.Flush(); }
  void Resize(QSize size, bool overDesktop) override;
  void ShowDrawnChanges() override;
  void DrawIfStale() override;
  void SetSeeThrough(bool on) override;
  void TakeOffShape() override;
  void GripChanged() override { ShapeAlwaysShown(); }
  const QRegion& SeeThroughShape() const override { return shape_; }

 protected:
  // Makes the drawing area (of `kind`) over `window`; the back buffer's
  // canvas restores the way `restore` says.
  BackBufferSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks, DrawingAreaKind kind,
                    Restore restore);
  // `window` made translucent, for a route that shows the desktop through
  // the window's transparent pixels: before its drawing area is made, so
  // that on X11 the toolkit gives it a 32-bit visual.
  static QWidget& MadeTranslucent(QWidget& window);

  // The route's part of each step; the defaults serve a drawing area that
  // is a child painted through the toolkit.

  // A paint of `area` of the drawing area.
  virtual void Paint(const QRegion& area);
  // Paints `area` from the back buffer; the composition mode is Source.
  virtual void PaintPixels(QPainter& painter, const QRegion& area);
  // Shapes the see-through drawing and puts what changed since the last
  // put on screen.
  virtual void SendDrawing();
  // Finds the see-through shape and sets it.
  virtual void RebuildShape();
  // The window shows only `region`, or all of it where `region` is empty;
  // `oldRectCount`: the rectangles of the shape it replaces.
  virtual void ShowOnly(const QRegion& region, int oldRectCount) = 0;
  // Puts the drawing area over the client area, now of `size`.
  virtual void PlaceDrawingArea(QSize size, bool overDesktop);
  // The back buffer was made anew (at a new size).
  virtual void BackBufferReplaced() {}
  // Gives the part that always shows (the toolbar) its shape, where the
  // route shapes it apart from the drawing.
  virtual void ShapeAlwaysShown() {}

  // The see-through shape among the tiles drawn on since the last fill with
  // the key (all of the back buffer when the canvas cannot tell), and the
  // toolbar; with `copyTo` (laid out as the back buffer), what shows is
  // copied there as it is found.
  QRegion FindShape(uint8_t* copyTo);
  // Sets the see-through shape (empty: none) and cuts the window to it.
  void SetShape(const QRegion& region);
  // Paints `area` through the toolkit, the drawing made first if stale.
  void PaintThroughToolkit(const QRegion& area);
  // Has the toolkit repaint `changed` at once, in a few larger rectangles.
  void RepaintThroughToolkit(const QRegion& changed);

  QWidget& Window() { return window_; }
  const OverlayHooks& Hooks() const { return hooks_; }
  // The window's corner grip, empty while it has none.
  QRect Grip() const { return hooks_.grip ? hooks_.grip() : QRect(); }
  QImage& BackBuffer() { return backBuffer_; }
  QtCanvas& BufferCanvas() { return canvas_; }
  bool SeeThrough() const { return seeThrough_; }
  // Where the see-through shape was last looked for, and so lies within.
  const QRegion& ShapeTiles() const { return shapeTiles_; }

 private:
  // A back buffer of `size`, its pixels undefined; Resize fills it with the
  // key through the canvas, unless a picture is copied over all of it next
  // (then its memory is not even touched).
  QImage NewBackBuffer(QSize size, bool overDesktop) const;
  // Says once, on the error output, that a window of this size is drawn in
  // part only.
  void ReportUndrawn(QSize window);

  QWidget& window_;
  OverlayHooks hooks_;
  QImage backBuffer_;
  QtCanvas canvas_;
  // Goes with the surface, unless its window took it first.
  QPointer<DrawingAreaWidget> drawingArea_;
  // The tiles drawn on since the last fill with the key, and the toolbar.
  QRegion shapeTiles_;
  QRegion shape_;
  bool seeThrough_ = true;
  bool undrawnReported_ = false;
  // The back buffer holds the form's last drawing at the window's size. A
  // paint the window system asks for (an expose) then only shows it: a
  // redraw there would wipe a live measurement drawn over the picture.
  bool drawingCurrent_ = false;
  // Set while a paint runs the form's paint handler.
  bool inPaint_ = false;
};

}  // namespace glasslate
