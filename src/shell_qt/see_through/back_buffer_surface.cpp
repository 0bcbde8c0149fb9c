#include "shell_qt/see_through/back_buffer_surface.h"

#include <QPainter>
#include <cstdio>
#include <optional>

#include "app/layout.h"
#include "gauges/see_through_clear.h"
#include "shell_qt/canvas/large_image.h"
#include "shell_qt/see_through/coarse_region.h"
#include "shell_qt/see_through/see_through_mask.h"
#include "shell_qt/window/drawing_area_widget.h"
#include "shell_qt/window/window_placement.h"

namespace glasslate {

QSize DrawnSize(QSize window, QSize desktop) {
  if (desktop.isEmpty()) return window;
  return window.boundedTo(desktop);
}

QWidget& BackBufferSurface::MadeTranslucent(QWidget& window) {
  window.setAttribute(Qt::WA_TranslucentBackground);
  return window;
}

BackBufferSurface::BackBufferSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks,
                                     DrawingAreaKind kind, Restore restore)
    : window_(window), hooks_(std::move(hooks)), canvas_(pixelsPerInch, &backBuffer_, restore) {
  drawingArea_ = new DrawingAreaWidget(
      &window, session, kind == DrawingAreaKind::kOwnX11Window, [this](const QRegion& area) { Paint(area); }, hooks_.mouse,
      hooks_.wheel);
}

// Its paints and input call into this surface: a window that gets a new
// surface keeps none of the old one's drawing area.
BackBufferSurface::~BackBufferSurface() { delete drawingArea_.data(); }

QWidget& BackBufferSurface::DrawingArea() { return *drawingArea_; }

QImage BackBufferSurface::NewBackBuffer(QSize size, bool overDesktop) const {
  // Grown over the desktop for a capture: the picture is copied over the
  // whole buffer next, and a whole copy takes the picture's pixels, shared,
  // so this buffer's memory is never touched.
  if (overDesktop && !seeThrough_) return NewLargeImage(size, false);
  return NewLargeImage(size);
}

void BackBufferSurface::Resize(QSize size, bool overDesktop) {
  canvas_.Flush();
  // The window keeps to the desktop's size, unless a window manager ignores
  // that: then only as much as the desktop shows at once is drawn, from the
  // window's corner, in the window's coordinates (the canvas clips).
  const QSize drawn = DrawnSize(size, QSize(WindowPlacement::DesktopWidth(), WindowPlacement::DesktopHeight()));
  if (backBuffer_.size() != drawn) {
    backBuffer_ = NewBackBuffer(drawn, overDesktop);  // a smaller window hands the larger buffer back
    canvas_.SetImage(&backBuffer_);
    if (!overDesktop || seeThrough_)
      FillSeeThrough(canvas_, drawn.width(), drawn.height(), kWindowLayout.transparentColorValue);
    BackBufferReplaced();
  }
  ReportUndrawn(size);
  PlaceDrawingArea(size, overDesktop);
  drawingCurrent_ = false;
  drawingArea_->update();
}

void BackBufferSurface::PlaceDrawingArea(QSize size, bool) {
  drawingArea_->setGeometry(0, 0, size.width(), size.height());
}

void BackBufferSurface::ReportUndrawn(QSize window) {
  if (undrawnReported_ || window.isEmpty() || backBuffer_.size() == window) return;
  undrawnReported_ = true;
  const QSize drawn = backBuffer_.size();
  std::fprintf(stderr,
               "glasslate: the window is %d x %d pixels; only %d x %d of it from its top-left corner are drawn (%s).\n",
               window.width(), window.height(), drawn.width(), drawn.height(),
               backBuffer_.isNull() ? "no memory for its picture" : "what the desktop shows at once");
}

void BackBufferSurface::SetSeeThrough(bool on) {
  seeThrough_ = on;
  if (!on) SetShape(QRegion());
}

void BackBufferSurface::TakeOffShape() {
  if (shape_.isEmpty()) return;
  SetShape(QRegion());
  drawingCurrent_ = false;
  drawingArea_->update();
}

void BackBufferSurface::ShowDrawnChanges() {
  canvas_.Flush();
  drawingCurrent_ = true;
  ShapeAlwaysShown();
  // A paint shows only its own area; what changed elsewhere stays noted in
  // the canvas and goes out with the next put.
  if (inPaint_) {
    if (seeThrough_) RebuildShape();
    return;
  }
  SendDrawing();
}

void BackBufferSurface::SendDrawing() {
  if (seeThrough_) RebuildShape();
  // Only what changed since the last put: for the live preview, the tiles
  // the previous and the new drawing cover.
  const QRegion changed = canvas_.TakeChangedRegion();
  if (!changed.isEmpty()) RepaintThroughToolkit(changed);
}

void BackBufferSurface::RepaintThroughToolkit(const QRegion& changed) {
  // Each rectangle is painted, and on Wayland sent to the compositor as a
  // request of its own (the damage): a few hundred larger ones paint the
  // same pixels and keep the connection from filling up.
  constexpr int kMaxRepaintRects = 256;
  drawingArea_->repaint(CoarseRegion(changed, kMaxRepaintRects));
}

QRegion BackBufferSurface::FindShape(uint8_t* copyTo) {
  const QRect toolbar = hooks_.alwaysShown();
  // After a fill with the key, only what was drawn since can be opaque.
  const std::optional<QRegion> drawn = canvas_.DrawnSinceFill(kWindowLayout.transparentColorValue);
  shapeTiles_ = drawn ? drawn->united(toolbar) : QRegion(backBuffer_.rect());
  return OpaqueRegion(backBuffer_, kWindowLayout.transparentColorValue, toolbar, shapeTiles_, copyTo);
}

void BackBufferSurface::RebuildShape() { SetShape(FindShape(nullptr)); }

void BackBufferSurface::SetShape(const QRegion& region) {
  const int oldRects = shape_.rectCount();
  shape_ = region;
  ShowOnly(region, oldRects);
}

void BackBufferSurface::DrawIfStale() {
  ShapeAlwaysShown();
  if (!drawingCurrent_) {
    inPaint_ = true;
    hooks_.drawForm();
    inPaint_ = false;
  }
  canvas_.Flush();
}

void BackBufferSurface::Paint(const QRegion& area) { PaintThroughToolkit(area); }

void BackBufferSurface::PaintThroughToolkit(const QRegion& area) {
  QPainter painter(drawingArea_);
  DrawIfStale();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  PaintPixels(painter, area);
}

void BackBufferSurface::PaintPixels(QPainter& painter, const QRegion& area) {
  for (const QRect& rect : area) painter.drawImage(rect, backBuffer_, rect);
}

}  // namespace glasslate
