#include "shell_qt/see_through/shaped_x11_surface.h"

#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <vector>

#include "app/layout.h"
#include "shell_qt/see_through/coarse_region.h"
#include "shell_qt/canvas/damage_tiles.h"
#include "shell_qt/window/drawing_area_widget.h"
#include "shell_qt/canvas/large_image.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/put_blocks.h"
#include "shell_qt/see_through/see_through_mask.h"
#include "shell_qt/see_through/surface_input_region.h"
#include "shell_qt/see_through/translucent_pixels.h"
#include "shell_qt/window/window_placement.h"
#include "shell_qt/x11/expose_watch.h"
#include "shell_qt/x11/frame_follower.h"
#include "shell_qt/x11/frame_pacer.h"
#include "shell_qt/x11/presenter.h"
#include "shell_qt/x11/session.h"
#include "shell_qt/x11/shape.h"

namespace glasslate {

ShapedX11Surface::ShapedX11Surface(const Session& session, QWidget& window, int32_t pixelsPerInch, Restore restore,
                                   OverlayHooks hooks)
    : session_(session),
      window_(window),
      hooks_(std::move(hooks)),
      canvas_(pixelsPerInch, &backBuffer_, restore),
      x11Shape_(session.X11() ? X11Shape::For(*session.X11(), window) : nullptr) {
  // Where the server shapes windows, the drawing gets a window of its own.
  ownWindow_ = x11Shape_ != nullptr;
  translucent_ = !x11Shape_ && window.testAttribute(Qt::WA_TranslucentBackground);
  drawingArea_ = new DrawingAreaWidget(
      &window, session, ownWindow_, [this](const QRegion& area) { Paint(area); }, hooks_.mouse, hooks_.wheel);
  if (ownWindow_) {
    toolbarShape_ = std::move(x11Shape_);
    x11Shape_ = X11Shape::For(*session.X11(), *drawingArea_);
    follower_ = X11FrameFollower::For(*session.X11(), window, *drawingArea_);
  }
  if (session.X11()) pacer_ = X11FramePacer::For(*session.X11());
  // Checks often while a drawing waits: the server's answer is taken off
  // the connection as it comes, and the wait ends at the next check.
  catchUp_.setInterval(1);
  QObject::connect(&catchUp_, &QTimer::timeout, [this] {
    if (!pacer_->Behind()) SendDrawing();
  });
  if (session.ToolkitOnX11())
    exposeWatch_ = std::make_unique<X11ExposeWatch>(*drawingArea_, [this](const QRect& rect, uint32_t sequence) {
      if (wholeShownFrom_ && !SequenceBefore(sequence, *wholeShownFrom_)) lostSinceWholeShown_ += rect;
    });
}

ShapedX11Surface::~ShapedX11Surface() = default;

QWidget& ShapedX11Surface::DrawingArea() { return *drawingArea_; }

X11Presenter* ShapedX11Surface::Presenter() {
  if (!drawingArea_->testAttribute(Qt::WA_PaintOnScreen)) return nullptr;
  if (!presenter_ && session_.X11()) presenter_ = X11Presenter::For(*session_.X11(), *drawingArea_);
  if (!presenter_) drawingArea_->setAttribute(Qt::WA_PaintOnScreen, false);  // the ordinary way from now on
  return presenter_.get();
}

X11Presenter* ShapedX11Surface::ShownPresenter() { return drawingArea_->isVisible() ? Presenter() : nullptr; }

QImage ShapedX11Surface::NewBackBuffer(QSize size, bool overDesktop) const {
  // Grown over the desktop for a capture: the picture is copied over the
  // whole buffer next, and a whole copy takes the picture's pixels, shared,
  // so this buffer's memory is never touched.
  if (overDesktop && !seeThrough_) return NewLargeImage(size, false);
  QImage image = NewLargeImage(size);
  image.fill(ToQColor(kWindowLayout.transparentColorValue));
  return image;
}

QSize DrawnSize(QSize window, QSize desktop) {
  if (desktop.isEmpty()) return window;
  return window.boundedTo(desktop);
}

void ShapedX11Surface::Resize(QSize size, bool overDesktop) {
  canvas_.Flush();
  // The window keeps to the desktop's size, unless a window manager ignores
  // that: then only as much as the desktop shows at once is drawn, from the
  // window's corner, in the window's coordinates (the canvas clips).
  const QSize drawn = DrawnSize(size, QSize(WindowPlacement::DesktopWidth(), WindowPlacement::DesktopHeight()));
  if (backBuffer_.size() != drawn) {
    backBuffer_ = NewBackBuffer(drawn, overDesktop);  // a smaller window hands the larger buffer back
    canvas_.SetImage(&backBuffer_);
    shapeInSharedCopy_ = false;  // laid out for the old size
  }
  ReportUndrawn(size);
  // Set again at each new size: some window managers cut their frame to
  // the client's shape only when told the shape changed.
  toolbarShaped_.reset();
  ShapeToolbar();
  // Over the desktop, the client area lies at the desktop's corner: the
  // picture is put at once, and the drawing area must not move under it
  // afterwards (what a move uncovers is not all exposed again).
  if (follower_)
    follower_->Follow(overDesktop ? std::optional<QPoint>(QPoint(0, 0)) : std::nullopt);
  else
    drawingArea_->setGeometry(0, 0, size.width(), size.height());
  drawingCurrent_ = false;
  wholeShownFrom_.reset();
  drawingArea_->update();
}

void ShapedX11Surface::ReportUndrawn(QSize window) {
  if (undrawnReported_ || window.isEmpty() || backBuffer_.size() == window) return;
  undrawnReported_ = true;
  const QSize drawn = backBuffer_.size();
  std::fprintf(stderr,
               "glasslate: the window is %d x %d pixels; only %d x %d of it from its top-left corner are drawn (%s).\n",
               window.width(), window.height(), drawn.width(), drawn.height(),
               backBuffer_.isNull() ? "no memory for its picture" : "what the desktop shows at once");
}

void ShapedX11Surface::SetSeeThrough(bool on) {
  seeThrough_ = on;
  if (on) return;
  SetShape(QRegion());
  if (X11Presenter* presenter = ShownPresenter()) presenter->ReleaseSharedCopy();
}

void ShapedX11Surface::TakeOffShape() {
  // A window of its own is no window manager's work to reshape.
  if (ownWindow_ || shape_.isEmpty()) return;
  SetShape(QRegion());
  drawingCurrent_ = false;
  drawingArea_->update();
}

QWidget& ShapedX11Surface::ShownIn() { return ownWindow_ ? *drawingArea_ : window_; }

void ShapedX11Surface::ShapeToolbar() {
  if (!toolbarShape_) return;
  const QRect toolbar = hooks_.alwaysShown();
  // Shaped once it has a native window (before it is first mapped), and
  // again if the toolkit makes a new one.
  const WId window = window_.internalWinId();
  if (window == 0 || (toolbarShaped_ == toolbar && toolbarShapedOn_ == window)) return;
  toolbarShape_->Set(QRegion(toolbar));
  toolbarShaped_ = toolbar;
  toolbarShapedOn_ = window;
}

void ShapedX11Surface::ShowDrawnChanges() {
  canvas_.Flush();
  drawingCurrent_ = true;
  ShapeToolbar();
  // A paint shows only its own area; what changed elsewhere stays noted in
  // the canvas and goes out with the next put.
  if (inPaint_) {
    if (seeThrough_) RebuildShape();
    return;
  }
  if (pacer_ && pacer_->Behind()) {
    if (!catchUp_.isActive()) catchUp_.start();
    return;
  }
  SendDrawing();
}

void ShapedX11Surface::SendDrawing() {
  catchUp_.stop();
  if (seeThrough_) RebuildShape();
  // Only what changed since the last put: for the live preview, the tiles
  // the previous and the new drawing cover.
  QRegion changed = canvas_.TakeChangedRegion();
  // Taken off the screen to be reshaped, the window lost all it showed.
  if (remapped_) changed = QRegion(backBuffer_.rect());
  remapped_ = false;
  if (!changed.isEmpty()) {
    // The change goes out at once, not through the toolkit's repaint: that
    // would cut a shaped window's region to the shape's thousands of
    // rectangles first, and it adds its own dispatch to every pointer move
    // of the live preview.
    X11Presenter* presenter = ShownPresenter();
    // Through the toolkit, each rectangle is painted, and on Wayland sent
    // to the compositor as a request of its own (the damage): a few hundred
    // larger ones paint the same pixels and keep the connection from
    // filling up.
    constexpr int kMaxRepaintRects = 256;
    if (presenter)
      PutTiles(*presenter, changed);
    else
      drawingArea_->repaint(CoarseRegion(changed, kMaxRepaintRects));
  }
  if (pacer_) pacer_->Mark();
}

void ShapedX11Surface::RebuildShape() {
  const QRect toolbar = hooks_.alwaysShown();
  // After a fill with the key, only what was drawn since can be opaque.
  const std::optional<QRegion> drawn = canvas_.DrawnSinceFill(kWindowLayout.transparentColorValue);
  shapeTiles_ = drawn ? drawn->united(toolbar) : QRegion(backBuffer_.rect());
  // What shows is copied out as it is found, to be put from there.
  X11Presenter* presenter = ShownPresenter();
  uint8_t* shared = presenter ? presenter->SharedCopy(backBuffer_) : nullptr;
  SetShape(OpaqueRegion(backBuffer_, kWindowLayout.transparentColorValue, toolbar, shapeTiles_, shared));
  shapeInSharedCopy_ = shared != nullptr;
}

void ShapedX11Surface::SetShape(const QRegion& region) {
  const int oldRects = shape_.rectCount();
  shape_ = region;
  shapeInSharedCopy_ = false;
  if (!region.isEmpty()) wholeShownFrom_.reset();
  if (translucent_) {
    SetInputRegion();
  } else if (!x11Shape_) {
    if (region.isEmpty())
      window_.clearMask();
    else
      window_.setMask(region);
  } else if (region.isEmpty()) {
    x11Shape_->Clear();
  } else {
    // Without a compositing manager the server uncovers what a new shape
    // leaves by painting the windows beneath: each rectangle uncovered,
    // clipped against every rectangle of their visible part, which the old
    // shape riddles too. With thousands of each that takes seconds. Taken
    // off the screen first, the window leaves them whole, and the same
    // painting is one pass; the drawing is put again at once. The count is
    // set by bench/step/measure.sh (a step to a still screen, openbox).
    constexpr int kRemapRects = 2048;
    const bool remap = ownWindow_ && oldRects >= kRemapRects && drawingArea_->isVisible() &&
                       !session_.CompositorRuns();
    x11Shape_->Set(region, remap);
    remapped_ = remapped_ || remap;
  }
}

void ShapedX11Surface::SetInputRegion() {
  // The native window's mask only: on Wayland that is the input region, and
  // the widget's mask would also keep what a new shape uncovers from being
  // painted over with transparent pixels.
  QWindow* native = window_.windowHandle();
  if (!native) return;
  inputMargins_ = native->frameMargins();
  native->setMask(SurfaceInputRegion(shape_, inputMargins_, window_.size()));
}

void ShapedX11Surface::DrawIfStale() {
  ShapeToolbar();
  if (!drawingCurrent_) {
    inPaint_ = true;
    hooks_.drawForm();
    inPaint_ = false;
  }
  canvas_.Flush();
}

void ShapedX11Surface::Paint(const QRegion& area) {
  // The toolkit draws its decoration once the window is on screen, after
  // the first shape was set.
  if (translucent_ && window_.windowHandle() && window_.windowHandle()->frameMargins() != inputMargins_)
    SetInputRegion();
  if (X11Presenter* presenter = Presenter()) {
    PutExposed(*presenter, area);
    return;
  }
  QPainter painter(drawingArea_);
  PaintThroughToolkit(painter, area);
}

void ShapedX11Surface::PutExposed(X11Presenter& presenter, const QRegion& area) {
  DrawIfStale();
  hooks_.onScreen();
  QRegion wanted = area;
  // Set only once the drawing at this size has been put whole (a resize
  // clears it): nothing was redrawn here.
  if (wholeShownFrom_) {
    wanted = area.intersected(lostSinceWholeShown_);
    lostSinceWholeShown_ -= wanted;
    if (wanted.isEmpty()) return;  // all of it on screen as it stands
  }
  // An expose may come in many thin pieces: whole tiles go out in far
  // fewer requests.
  PutTiles(presenter, CoverInTiles(wanted, backBuffer_.width(), backBuffer_.height()));
}

void ShapedX11Surface::PutTiles(X11Presenter& presenter, const QRegion& tiles) {
  // Until the window manager has mapped the window, what is put is lost,
  // and putting it only holds up the mapping; the expose that follows shows
  // the drawing.
  QWindow* shownIn = ShownIn().windowHandle();
  if (!shownIn || !shownIn->isExposed()) return;
  // Pixels outside the see-through shape are never seen, and the X server
  // clips what it is sent to the shape. Without a shape (capture) the tiles
  // go out as they are: the live preview's small changes through shared
  // memory, a whole picture over the socket, which needs no staging area
  // that big. With a shape they go through shared memory in a few blocks:
  // the server walks every rectangle of the shape for each request, and a
  // gauge's shape has thousands.
  if (shape_.isEmpty()) {
    int64_t pixels = 0;
    for (const QRect& r : tiles) pixels += int64_t{r.width()} * r.height();
    constexpr int64_t kSharedShowPixels = 512 * 1024;
    const std::optional<uint32_t> first = presenter.Show(backBuffer_, tiles, pixels <= kSharedShowPixels);
    // The tiles lie within the back buffer and do not overlap: as many
    // pixels as the buffer's means all of it.
    if (first && pixels == int64_t{backBuffer_.width()} * backBuffer_.height()) {
      // What the server lost before this put, the put has restored.
      wholeShownFrom_ = first;
      lostSinceWholeShown_ = QRegion();
      // The picture is on screen: now the back buffer gets pixels of its
      // own, ahead of the first drawing on it.
      if (!backBuffer_.isDetached()) QTimer::singleShot(0, &window_, [this] { canvas_.Unshare(); });
    }
  } else {
    const QRegion visible = tiles.intersected(shapeTiles_);
    // The server's walk of the shape costs about as much as copying a
    // dozen pixels for each of its rectangles (bench/redraw/measure.sh).
    constexpr int64_t kPixelsPerShapeRect = 12;
    const std::vector<QRect> blocks = PutBlocks(visible, kPixelsPerShapeRect * shape_.rectCount());
    QRegion shown;
    shown.setRects(blocks.data(), static_cast<int>(blocks.size()));
    // The blocks span much that lies outside the shape. What shows is in
    // the shared copy already; without it, only the tiles that may show
    // are copied for them.
    if (shapeInSharedCopy_)
      presenter.PutSharedCopy(shown);
    else
      presenter.Show(backBuffer_, shown, true, shapeTiles_);
  }
}

void ShapedX11Surface::PaintThroughToolkit(QPainter& painter, const QRegion& area) {
  DrawIfStale();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (translucent_ && seeThrough_) {
    const QRect toolbar = hooks_.alwaysShown();
    const QRgb key = ToQColor(kWindowLayout.transparentColorValue).rgb();
    for (const QRect& rect : area)
      if (TranslucentPixelsInto(backBuffer_, rect, key, toolbar, translucentScratch_))
        painter.drawImage(rect.topLeft(), translucentScratch_, QRect(QPoint(0, 0), rect.size()));
    return;
  }
  for (const QRect& rect : area) painter.drawImage(rect, backBuffer_, rect);
}

}  // namespace glasslate
