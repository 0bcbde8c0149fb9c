#include "shell_qt/window/main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <functional>

#include "app/layout.h"
#include "app/run_handler.h"
#include "shell_qt/window/error_box.h"
#include "shell_qt/window/input_mapping.h"
#include "shell_qt/desktop_capture/picture_display.h"
#include "shell_qt/desktop_capture/wayland_desktop.h"
#include "shell_qt/canvas/qt_bitmap.h"
#include "shell_qt/desktop_capture/x11_desktop.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/session.h"

namespace glasslate {

namespace {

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
  ++handlersRunning_;
  RunHandler(*this, std::forward<F>(f));
  // A route change that waited for the handler (for the capture it left,
  // the message box it showed) is made once it is done.
  if (--handlersRunning_ == 0 && routeSwitch_) routeSwitch_->CheckSoonIfWaiting();
}

MainWindow::MainWindow(const Session& session, int32_t pixelsPerInch)
    : MainWindow(session, pixelsPerInch, [&session, pixelsPerInch](QWidget& window, OverlayHooks hooks) {
        return MakeOverlaySurface(session, window, pixelsPerInch, std::move(hooks));
      }) {}

MainWindow::MainWindow(const Session& session, int32_t pixelsPerInch, const OverlaySurfaceMaker& makeSurface)
    : session_(session),
      pixelsPerInch_(pixelsPerInch),
      placement_(*this, session, pixelsPerInch),
      moveSize_(
          *this, session,
          [this] { return placement_.BorderStyle() == TBorderStyle::bsSizeable && !placement_.CoversDesktop(); },
          [this] {
            if (surface_) surface_->GripChanged();
            update();
          }),
      makeSurface_(makeSurface),
      controls_(
          *this, [this](const std::function<void()>& call) { Dispatch(call); },
          [this](TControl& focused, QKeyEvent* event) { SendKeyDown(&focused, event); }) {
  setWindowTitle(QString::fromUtf8(kWindowLayout.caption));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFocusPolicy(Qt::StrongFocus);
  const OverlayRoute route = ChooseOverlayRoute(session_);
  surface_ = makeSurface_(*this, SurfaceHooks());
  form_ = std::make_unique<TForm1>(*this);
  controls_.Build(*form_, surface_->DrawingArea());
  placement_.PlaceAsLaidOut();
  routeSwitch_ = std::make_unique<RouteSwitch>(
      session_, route, [this] { return BusyForRebuild(); }, [this] { RebuildSurface(); });
}

OverlayHooks MainWindow::SurfaceHooks() {
  return OverlayHooks{[this] { Dispatch([&] { form_->FormPaint(*form_); }); },
                      [this](QMouseEvent* event) { DrawingAreaMouse(event); },
                      [this](QWheelEvent* event) { wheelEvent(event); },
                      [this] { return controls_.NativeOf(form_->Panel8).geometry(); },
                      // The window is on screen: the connection that entering
                      // capture waits on can open now without holding up the
                      // start, and the compositing manager be looked for.
                      [this] {
                        if (X11Session* x11 = session_.X11()) {
                          x11->OpenInBackground();
                          x11->WatchCompositor();
                        }
                      },
                      [this] { return moveSize_.Grip(); }};
}

bool MainWindow::BusyForRebuild() const {
  return handlersRunning_ > 0 || placement_.CoversDesktop() || IsCaptureMode(form_->Mode) ||
         QApplication::activeModalWidget() != nullptr || isMinimized();
}

void MainWindow::RebuildSurface() {
  const bool shown = isVisible();
  const bool maximized = isMaximized();
  const bool active = isActiveWindow();
  const QRect client = geometry();
  QWidget* const focused = focusWidget();
  surface_->Flush();
  // Hidden first: a window Qt still counts as shown is not shown again.
  if (shown) hide();
  // The old surface takes its drawing area and the X resources it set on
  // the old native window with it; the toolkit then makes that window anew
  // with the visual the new surface asks for (a 32-bit one where it makes
  // the window translucent).
  surface_.reset();
  destroy(true, true);
  setAttribute(Qt::WA_TranslucentBackground, false);
  setAttribute(Qt::WA_NoSystemBackground, false);
  surface_ = makeSurface_(*this, SurfaceHooks());
  controls_.SetDrawingArea(surface_->DrawingArea());
  setGeometry(client);
  surface_->Resize(client.size(), placement_.CoversDesktop());
  if (shown) {
    if (maximized)
      showMaximized();
    else
      show();
  }
  if (focused) focused->setFocus(Qt::OtherFocusReason);
  if (active) activateWindow();
}

MainWindow::~MainWindow() {
  surface_->Flush();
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
  placement_.SetBorderStyle(style, [this] { surface_->TakeOffShape(); });
  moveSize_.Recheck();
}

void MainWindow::SetWindowState(TWindowState state) {
  placement_.SetWindowState(state);
  // wsNormal ends covering the desktop: the grip may be back.
  moveSize_.Recheck();
}

void MainWindow::CoverDesktop() {
  placement_.CoverDesktop();
  moveSize_.Recheck();
}

void MainWindow::SetTransparentColor(bool on) { surface_->SetSeeThrough(on); }

void MainWindow::SetActiveControl(TControl& control) { controls_.Focus(control); }

void MainWindow::ReleaseMouseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void MainWindow::OverlayDrawn() { surface_->ShowDrawnChanges(); }

std::unique_ptr<DisplayDevice> MainWindow::CreateDisplayDC() {
  // In a Wayland session the X server, if any, sees only X windows: the
  // compositor gives the desktop.
  if (session_.WaylandDesktop()) return std::make_unique<PictureDisplayDevice>(ReadWaylandDesktop());
  // The connection kept for watching the window serves: it is idle while
  // the desktop is read, and open since the drawing was first on screen.
  if (X11Session* x11 = session_.X11()) return X11DisplayDevice::Open(*x11);
  return X11DisplayDevice::Open();
}

std::unique_ptr<TBitmap> MainWindow::CreateBitmap() { return std::make_unique<QtBitmap>(pixelsPerInch_); }

void MainWindow::ShowError(const std::string& message) {
  ShowErrorBox(this, message);
}

void MainWindow::DrawingAreaMouse(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const TMouseButton button = MouseButtonOf(event->button());
  const TShiftState shift = ShiftStateOf(*event);
  // The grip lies over the drawing area: a press there sizes the window
  // and is not the paint box's.
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (press && moveSize_.PressOnGrip(*event, p)) return;
  if (event->type() == QEvent::MouseMove && moveSize_.Moved(*event)) return;
  if (event->type() == QEvent::MouseButtonRelease && moveSize_.Released(*event)) return;
  TPaintBox& box = form_->PaintBox1;
  switch (event->type()) {
    case QEvent::MouseButtonPress: Dispatch([&] { box.MouseDown(button, shift, p.x(), p.y(), false); }); break;
    case QEvent::MouseButtonDblClick: Dispatch([&] { box.MouseDown(button, shift, p.x(), p.y(), true); }); break;
    case QEvent::MouseButtonRelease: Dispatch([&] { box.MouseUp(button, shift, p.x(), p.y()); }); break;
    case QEvent::MouseMove: Dispatch([&] { box.MouseMove(shift, p.x(), p.y()); }); break;
    default: break;
  }
}

void MainWindow::SendKeyDown(TControl* focused, QKeyEvent* event) {
  const uint16_t key = VirtualKey(event->key());
  if (key == 0) return;  // only the arrow keys do anything
  const TShiftState shift = ShiftStateOf(*event);
  Dispatch([&] { form_->KeyPressedIn(focused, key, shift); });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // A key a control left unhandled comes up here too: the control's own
  // report has already gone to the form.
  if (controls_.ModelOf(QApplication::focusWidget()) == nullptr) SendKeyDown(nullptr, event);
  QWidget::keyPressEvent(event);
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  const int32_t delta = WheelRotation(*event);
  if (delta != 0) Dispatch([&] { form_->MouseWheel(delta); });
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize client = size();
  surface_->Resize(client, placement_.CoversDesktop());
  form_->PaintBox1.SetBounds(0, 0, client.width(), client.height());
  placement_.NoteWindowMoved();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Comes just before the window is mapped: draw and shape it now, so that
  // the window manager takes the window with its shape, and the expose
  // only has to put the drawing.
  surface_->DrawIfStale();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Restored: a route change that waited while it was minimised is made.
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && routeSwitch_)
    routeSwitch_->CheckSoonIfWaiting();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placement_.NoteWindowMoved();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  // Presses come up here from the toolbar's own background and from the
  // labels on it, which take none; only the background moves the window.
  const QPoint p = event->position().toPoint();
  if (moveSize_.PressOnGrip(*event, p)) return;
  if (childAt(p) == &controls_.NativeOf(form_->Panel8) && moveSize_.PressOnToolbar(*event)) return;
  QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!moveSize_.Moved(*event)) QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!moveSize_.Released(*event)) QWidget::mouseReleaseEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  moveSize_.PaintGrip(painter);
}

}  // namespace glasslate
