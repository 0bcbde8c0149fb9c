#include "shell_qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

#include "app/layout.h"
#include "app/run_handler.h"
#include "shell_qt/damage_tiles.h"
#include "shell_qt/input_mapping.h"
#include "shell_qt/large_image.h"
#include "shell_qt/put_blocks.h"
#include "shell_qt/see_through_mask.h"
#include "shell_qt/toolkit_x11.h"
#include "shell_qt/x11_configure_wait.h"
#include "shell_qt/x11_display.h"
#include "shell_qt/x11_expose_watch.h"
#include "shell_qt/x11_presenter.h"
#include "shell_qt/x11_shape.h"

namespace glasslate {

// The drawing area: fills the client area under the toolbar, shows the back
// buffer and reports the mouse to the paint box model.
class OverlayWidget : public QWidget {
 public:
  explicit OverlayWidget(MainWindow* window) : QWidget(window), window_(window) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      // Shown straight from the back buffer (X11Presenter), not through
      // the toolkit's backing store.
      setAttribute(Qt::WA_NativeWindow);
      setAttribute(Qt::WA_PaintOnScreen);
    }
  }
  QPaintEngine* paintEngine() const override {
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (X11Presenter* presenter = Presenter()) {
      window_->PresentOverlay(*presenter, event->region());
      return;
    }
    QPainter painter(this);
    window_->PaintOverlay(painter, event->region());
  }
  void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->Dispatch([&] { window_->Form().PaintBox1.MouseUp(Button(e), Shift(e), p.x(), p.y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->Dispatch([&] { window_->Form().PaintBox1.MouseMove(Shift(e), p.x(), p.y()); });
  }

 private:
  static TMouseButton Button(QMouseEvent* e) { return MouseButtonOf(e->button()); }
  static TShiftState Shift(QInputEvent* e) { return ShiftStateOf(*e); }
  void Press(QMouseEvent* e, bool doubleClick) {
    const QPoint p = e->position().toPoint();
    window_->Dispatch(
        [&] { window_->Form().PaintBox1.MouseDown(Button(e), Shift(e), p.x(), p.y(), doubleClick); });
  }

 public:
  // The presenter, or null where the toolkit paints.
  X11Presenter* Presenter() {
    if (!testAttribute(Qt::WA_PaintOnScreen)) return nullptr;
    if (!presenter_) presenter_ = X11Presenter::For(*this);
    if (!presenter_) setAttribute(Qt::WA_PaintOnScreen, false);  // the ordinary way from now on
    return presenter_.get();
  }

  MainWindow* window_;
  std::unique_ptr<X11Presenter> presenter_;
};

namespace {

// A back buffer: every pixel the see-through key until drawn on.
QImage NewKeyFilledImage(QSize size) {
  QImage image = NewLargeImage(size);
  image.fill(ToQColor(clSilver));
  return image;
}

uint16_t VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
  }
}

}  // namespace

template <typename F>
void MainWindow::Dispatch(F&& f) {
  RunHandler(*this, std::forward<F>(f));
}

MainWindow::MainWindow(int32_t pixelsPerInch)
    : pixelsPerInch_(pixelsPerInch),
      placement_(*this, watch_),
      x11Shape_(X11Shape::For(*this)),
      canvas_(pixelsPerInch, &frame_),
      controls_(
          *this, [this](const std::function<void()>& call) { Dispatch(call); },
          [this](TObject& sender, QKeyEvent* event) { SendKeyDown(sender, event); }) {
  setWindowTitle(QString::fromUtf8(kWindowLayout.caption));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFocusPolicy(Qt::StrongFocus);
  overlay_ = new OverlayWidget(this);
  form_ = std::make_unique<TForm1>(*this);
  if (ToolkitXcbConnection())
    exposeWatch_ = std::make_unique<X11ExposeWatch>(*overlay_, [this](const QRect& rect, uint32_t sequence) {
      if (wholeShownFrom_ && !SequenceBefore(sequence, *wholeShownFrom_)) lostSinceWholeShown_ += rect;
    });
  controls_.Build(*form_, *overlay_);
  placement_.PlaceAsLaidOut();
}

MainWindow::~MainWindow() {
  canvas_.Flush();
  form_->FormDestroy(*form_);
}

void MainWindow::ShowFirstTime() {
  Dispatch([&] { form_->FormShow(*form_); });
  show();
  // The map request is out: the controls come in while the window manager
  // frames the window, and are all in place before the first paint, which
  // the event loop runs.
  controls_.ShowControls();
}

void MainWindow::SetLeft(int32_t left) { placement_.SetLeft(left); }
void MainWindow::SetTop(int32_t top) { placement_.SetTop(top); }
void MainWindow::SetWidth(int32_t width) { placement_.SetWidth(width); }
void MainWindow::SetHeight(int32_t height) { placement_.SetHeight(height); }

void MainWindow::SetBorderStyle(TBorderStyle style) {
  // The window manager cuts its decoration to the window's shape again on
  // each change of either. Taking the shape off a decorated window is
  // cheap; with a gauge's thousands of rectangles, a decoration change or a
  // shape change on the frameless window is slow. So the shape goes first,
  // and a see-through window gets it back when it is next drawn (entering a
  // capture turns the see-through off first).
  placement_.SetBorderStyle(style, [this] {
    if (!shape_.isEmpty()) {
      SetShape(QRegion());
      frameDrawn_ = false;
      overlay_->update();
    }
  });
}

void MainWindow::SetWindowState(TWindowState state) { placement_.SetWindowState(state); }

void MainWindow::SetTransparentColor(bool on) {
  transparent_ = on;
  if (on) return;
  SetShape(QRegion());
  if (X11Presenter* presenter = ShownPresenter()) presenter->ReleaseSharedFrame();
}

void MainWindow::SetActiveControl(TControl& control) { controls_.Focus(control); }

void MainWindow::ReleaseMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void MainWindow::OverlayDrawn() {
  canvas_.Flush();
  frameDrawn_ = true;
  if (transparent_) RebuildShape();
  // A paint shows only its own area; what changed elsewhere stays noted in
  // the canvas and goes out with the next show.
  if (inPaint_) return;
  // Only what changed since the last show: for the live preview, the tiles
  // the previous and the new drawing cover.
  const QRegion changed = canvas_.TakeChangedRegion();
  if (!changed.isEmpty()) {
    // The change goes out at once, not through the toolkit's repaint: that
    // would cut a shaped window's region to the shape's thousands of
    // rectangles first, and it adds its own dispatch to every pointer move
    // of the live preview.
    X11Presenter* presenter = ShownPresenter();
    if (presenter)
      ShowFrame(*presenter, changed);
    else
      overlay_->repaint(changed);
  }
}

X11Presenter* MainWindow::ShownPresenter() { return overlay_->isVisible() ? overlay_->Presenter() : nullptr; }

void MainWindow::RebuildShape() {
  const QRect toolbar = controls_.NativeOf(form_->Panel8).geometry();
  // After a fill with the key, only what was drawn since can be opaque.
  const std::optional<QRegion> drawn = canvas_.DrawnSinceFill(clSilver);
  shapeTiles_ = drawn ? drawn->united(toolbar) : QRegion(frame_.rect());
  // What shows is copied out as it is found, to be put from there.
  X11Presenter* presenter = ShownPresenter();
  uint8_t* shared = presenter ? presenter->SharedFrame(frame_) : nullptr;
  SetShape(OpaqueRegion(frame_, clSilver, toolbar, shapeTiles_, shared));
  shapeInSharedFrame_ = shared != nullptr;
}

void MainWindow::SetShape(const QRegion& region) {
  shape_ = region;
  shapeInSharedFrame_ = false;
  if (!region.isEmpty()) wholeShownFrom_.reset();
  if (!x11Shape_) {
    if (region.isEmpty())
      clearMask();
    else
      setMask(region);
  } else if (region.isEmpty()) {
    x11Shape_->Clear();
  } else {
    x11Shape_->Set(region);
  }
}

void MainWindow::PaintFrameIfStale() {
  if (!frameDrawn_) {
    inPaint_ = true;
    Dispatch([&] { form_->FormPaint(*form_); });
    inPaint_ = false;
  }
  canvas_.Flush();
}

void MainWindow::PresentOverlay(X11Presenter& presenter, const QRegion& area) {
  PaintFrameIfStale();
  // The window is on screen: the connection that entering capture waits on
  // can open now without holding up the start.
  watch_.OpenInBackground();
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
  ShowFrame(presenter, CoverInTiles(wanted, frame_.width(), frame_.height()));
}

void MainWindow::ShowFrame(X11Presenter& presenter, const QRegion& tiles) {
  // Until the window manager has mapped the window, what is put is lost,
  // and putting it only holds up the mapping; the expose that follows shows
  // the frame.
  if (!windowHandle() || !windowHandle()->isExposed()) return;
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
    const std::optional<uint32_t> first = presenter.Show(frame_, tiles, pixels <= kSharedShowPixels);
    // The tiles lie within the frame and do not overlap: as many pixels as
    // the frame's means all of it.
    if (first && pixels == int64_t{frame_.width()} * frame_.height()) {
      // What the server lost before this show, the show has put back.
      wholeShownFrom_ = first;
      lostSinceWholeShown_ = QRegion();
      // The picture is on screen: now the back buffer gets pixels of its
      // own, ahead of the first drawing on it.
      if (!frame_.isDetached()) QTimer::singleShot(0, this, [this] { canvas_.Unshare(); });
    }
  } else {
    const QRegion visible = tiles.intersected(shapeTiles_);
    // The walk costs about as much as copying a dozen pixels for each
    // rectangle (measured on Xvfb).
    constexpr int64_t kPixelsPerShapeRect = 12;
    const std::vector<QRect> blocks = PutBlocks(visible, kPixelsPerShapeRect * shape_.rectCount());
    QRegion shown;
    shown.setRects(blocks.data(), static_cast<int>(blocks.size()));
    // The blocks span much that lies outside the shape. What shows is in
    // the shared frame already; without it, only the tiles that may show
    // are copied for them.
    if (shapeInSharedFrame_)
      presenter.ShowSharedFrame(shown);
    else
      presenter.Show(frame_, shown, true, shapeTiles_);
  }
}

void MainWindow::PaintOverlay(QPainter& painter, const QRegion& area) {
  PaintFrameIfStale();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& rect : area) painter.drawImage(rect, frame_, rect);
}

std::unique_ptr<DisplayDevice> MainWindow::CreateDisplayDC() {
  // The connection kept for watching the window serves: it is idle while
  // the desktop is read, and open since the first frame.
  return X11DisplayDevice::Open(watch_.Get());
}

QImage MainWindow::NewFrame(QSize size) {
  // Grown over the desktop for a capture: the picture is copied over the
  // whole buffer next, and a whole copy takes the picture's pixels, shared,
  // so this buffer's memory is never touched.
  if (placement_.CoversDesktop() && !transparent_) return NewLargeImage(size, false);
  return NewKeyFilledImage(size);
}

std::unique_ptr<Canvas> MainWindow::CreateDisplayCanvas(DisplayDevice& device) {
  auto* x11 = dynamic_cast<X11DisplayDevice*>(&device);
  if (!x11) return nullptr;
  return std::make_unique<X11DisplayCanvas>(*x11);
}

std::unique_ptr<TBitmap> MainWindow::CreateBitmap() { return std::make_unique<QtBitmap>(pixelsPerInch_); }

void MainWindow::ShowError(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kWindowLayout.caption), QString::fromStdString(message),
                  QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::SendKeyDown(TObject& sender, QKeyEvent* event) {
  uint16_t key = VirtualKey(event->key());
  if (key == 0) return;  // only the arrow keys do anything
  const TShiftState shift = ShiftStateOf(*event);
  Dispatch([&] { form_->FormKeyDown(sender, key, shift); });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Keys typed into other controls do not reach the window (no key preview).
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus == this || focus == overlay_) SendKeyDown(*form_, event);
  QWidget::keyPressEvent(event);
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  const int32_t delta = WheelRotation(*event);
  if (delta != 0) Dispatch([&] { form_->MouseWheel(delta); });
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  canvas_.Flush();
  const QSize client = size();
  if (frame_.size() != client) {
    frame_ = NewFrame(client);  // a smaller window hands the larger buffer back
    canvas_.SetImage(&frame_);
    shapeInSharedFrame_ = false;  // laid out for the old size
  }
  overlay_->setGeometry(0, 0, client.width(), client.height());
  form_->PaintBox1.SetBounds(0, 0, client.width(), client.height());
  placement_.NoteWindowMoved();
  frameDrawn_ = false;
  wholeShownFrom_.reset();
  overlay_->update();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Comes just before the window is mapped: draw and shape it now, so that
  // the window manager takes the window with its shape, and the expose
  // only has to put the frame.
  PaintFrameIfStale();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placement_.NoteWindowMoved();
}

void MainWindow::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace glasslate
