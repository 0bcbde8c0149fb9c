#include "shell_qt/see_through/x11_drawing_window_surface.h"

#include <QWidget>
#include <QWindow>
#include <vector>

#include "shell_qt/canvas/damage_tiles.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/expose_watch.h"
#include "shell_qt/x11/frame_follower.h"
#include "shell_qt/x11/frame_pacer.h"
#include "shell_qt/x11/presenter.h"
#include "shell_qt/x11/put_blocks.h"
#include "shell_qt/x11/shape.h"

namespace glasslate {

X11DrawingWindowSurface::X11DrawingWindowSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks,
                                                 Restore restore)
    : BackBufferSurface(session, window, pixelsPerInch, std::move(hooks), DrawingAreaKind::kOwnX11Window, restore),
      session_(session),
      drawingShape_(X11Shape::For(*session.X11(), DrawingArea())),
      toolbarShape_(X11Shape::For(*session.X11(), window)),
      follower_(X11FrameFollower::For(*session.X11(), window, DrawingArea())),
      pacer_(X11FramePacer::For(*session.X11())),
      exposeWatch_(std::make_unique<X11ExposeWatch>(DrawingArea(), [this](const QRect& rect, uint32_t sequence) {
        if (wholeShownFrom_ && !SequenceBefore(sequence, *wholeShownFrom_)) lostSinceWholeShown_ += rect;
      })) {
  // Checks often while a drawing waits: the server's answer is taken off
  // the connection as it comes, and the wait ends at the next check.
  catchUp_.setInterval(1);
  QObject::connect(&catchUp_, &QTimer::timeout, [this] {
    if (!pacer_->Behind()) SendNow();
  });
}

X11DrawingWindowSurface::~X11DrawingWindowSurface() = default;

X11Presenter* X11DrawingWindowSurface::Presenter() {
  QWidget& area = DrawingArea();
  if (!area.testAttribute(Qt::WA_PaintOnScreen)) return nullptr;
  if (!presenter_) presenter_ = X11Presenter::For(*session_.X11(), area);
  if (!presenter_) area.setAttribute(Qt::WA_PaintOnScreen, false);  // the ordinary way from now on
  return presenter_.get();
}

X11Presenter* X11DrawingWindowSurface::ShownPresenter() { return DrawingArea().isVisible() ? Presenter() : nullptr; }

void X11DrawingWindowSurface::PlaceDrawingArea(QSize size, bool overDesktop) {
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
    BackBufferSurface::PlaceDrawingArea(size, overDesktop);
  wholeShownFrom_.reset();
}

void X11DrawingWindowSurface::SetSeeThrough(bool on) {
  BackBufferSurface::SetSeeThrough(on);
  if (on) return;
  if (X11Presenter* presenter = ShownPresenter()) presenter->ReleaseSharedCopy();
}

// A window of its own is no window manager's work to reshape.
void X11DrawingWindowSurface::TakeOffShape() {}

void X11DrawingWindowSurface::ShapeToolbar() {
  if (!toolbarShape_) return;
  // The grip lies over the drawing area's window, which is stacked beneath
  // the top-level: there the top-level shows and takes the press.
  const QRegion toolbar = QRegion(Hooks().alwaysShown()) + Grip();
  // Shaped once it has a native window (before it is first mapped), and
  // again if the toolkit makes a new one.
  const WId window = Window().internalWinId();
  if (window == 0 || (toolbarShaped_ == toolbar && toolbarShapedOn_ == window)) return;
  toolbarShape_->Set(toolbar);
  toolbarShaped_ = toolbar;
  toolbarShapedOn_ = window;
}

void X11DrawingWindowSurface::SendDrawing() {
  if (pacer_ && pacer_->Behind()) {
    if (!catchUp_.isActive()) catchUp_.start();
    return;
  }
  SendNow();
}

void X11DrawingWindowSurface::SendNow() {
  catchUp_.stop();
  if (SeeThrough()) RebuildShape();
  // Only what changed since the last put: for the live preview, the tiles
  // the previous and the new drawing cover.
  QRegion changed = BufferCanvas().TakeChangedRegion();
  // Taken off the screen to be reshaped, the window lost all it showed.
  if (remapped_) changed = QRegion(BackBuffer().rect());
  remapped_ = false;
  if (!changed.isEmpty()) {
    // The change goes out at once, not through the toolkit's repaint: that
    // would cut a shaped window's region to the shape's thousands of
    // rectangles first, and it adds its own dispatch to every pointer move
    // of the live preview.
    if (X11Presenter* presenter = ShownPresenter())
      PutTiles(*presenter, changed);
    else
      RepaintThroughToolkit(changed);
  }
  if (pacer_) pacer_->Mark();
}

void X11DrawingWindowSurface::RebuildShape() {
  // What shows is copied out as it is found, to be put from there.
  X11Presenter* presenter = ShownPresenter();
  uint8_t* shared = presenter ? presenter->SharedCopy(BackBuffer()) : nullptr;
  SetShape(FindShape(shared));
  shapeInSharedCopy_ = shared != nullptr;
}

void X11DrawingWindowSurface::ShowOnly(const QRegion& region, int oldRectCount) {
  shapeInSharedCopy_ = false;
  if (!region.isEmpty()) wholeShownFrom_.reset();
  if (!drawingShape_) return;
  if (region.isEmpty()) {
    drawingShape_->Clear();
    return;
  }
  // Without a compositing manager the server uncovers what a new shape
  // leaves by painting the windows beneath: each rectangle uncovered,
  // clipped against every rectangle of their visible part, which the old
  // shape riddles too. With thousands of each that takes seconds. Taken
  // off the screen first, the window leaves them whole, and the same
  // painting is one pass; the drawing is put again at once. The count is
  // set by bench/step/measure.sh (a step to a still screen, openbox).
  constexpr int kRemapRects = 2048;
  const bool remap = oldRectCount >= kRemapRects && DrawingArea().isVisible() && !session_.CompositorRuns();
  drawingShape_->Set(region, remap);
  remapped_ = remapped_ || remap;
}

void X11DrawingWindowSurface::Paint(const QRegion& area) {
  if (X11Presenter* presenter = Presenter()) {
    PutExposed(*presenter, area);
    return;
  }
  PaintThroughToolkit(area);
}

void X11DrawingWindowSurface::PutExposed(X11Presenter& presenter, const QRegion& area) {
  DrawIfStale();
  Hooks().onScreen();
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
  PutTiles(presenter, CoverInTiles(wanted, BackBuffer().width(), BackBuffer().height()));
}

void X11DrawingWindowSurface::PutTiles(X11Presenter& presenter, const QRegion& tiles) {
  // Until the window manager has mapped the window, what is put is lost,
  // and putting it only holds up the mapping; the expose that follows shows
  // the drawing.
  QWindow* shownIn = DrawingArea().windowHandle();
  if (!shownIn || !shownIn->isExposed()) return;
  QImage& backBuffer = BackBuffer();
  const QRegion& shape = SeeThroughShape();
  // Pixels outside the see-through shape are never seen, and the X server
  // clips what it is sent to the shape. Without a shape (capture) the tiles
  // go out as they are: the live preview's small changes through shared
  // memory, a whole picture over the socket, which needs no staging area
  // that big. With a shape they go through shared memory in a few blocks:
  // the server walks every rectangle of the shape for each request, and a
  // gauge's shape has thousands.
  if (shape.isEmpty()) {
    int64_t pixels = 0;
    for (const QRect& r : tiles) pixels += int64_t{r.width()} * r.height();
    constexpr int64_t kSharedShowPixels = 512 * 1024;
    const std::optional<uint32_t> first = presenter.Show(backBuffer, tiles, pixels <= kSharedShowPixels);
    // The tiles lie within the back buffer and do not overlap: as many
    // pixels as the buffer's means all of it.
    if (first && pixels == int64_t{backBuffer.width()} * backBuffer.height()) {
      // What the server lost before this put, the put has restored.
      wholeShownFrom_ = first;
      lostSinceWholeShown_ = QRegion();
      // The picture is on screen: now the back buffer gets pixels of its
      // own, ahead of the first drawing on it.
      if (!backBuffer.isDetached()) QTimer::singleShot(0, &Window(), [this] { BufferCanvas().Unshare(); });
    }
  } else {
    const QRegion visible = tiles.intersected(ShapeTiles());
    // The server's walk of the shape costs about as much as copying a
    // dozen pixels for each of its rectangles (bench/redraw/measure.sh).
    constexpr int64_t kPixelsPerShapeRect = 12;
    const std::vector<QRect> blocks = PutBlocks(visible, kPixelsPerShapeRect * shape.rectCount());
    QRegion shown;
    shown.setRects(blocks.data(), static_cast<int>(blocks.size()));
    // The blocks span much that lies outside the shape. What shows is in
    // the shared copy already; without it, only the tiles that may show
    // are copied for them.
    if (shapeInSharedCopy_)
      presenter.PutSharedCopy(shown);
    else
      presenter.Show(backBuffer, shown, true, ShapeTiles());
  }
}

}  // namespace glasslate
