#include "shell_qt/window/frameless_move_size.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>
#include <QWidget>
#include <algorithm>

#include "shell_qt/session/session.h"
#include "shell_qt/x11/frame_watch.h"
#include "shell_qt/x11/move_resize_request.h"
#include "shell_qt/x11/session.h"

namespace glasslate {

FramelessMoveSize::FramelessMoveSize(QWidget& window, const Session& session, std::function<bool()> applies,
                                     std::function<void()> gripChanged)
    : window_(window), applies_(std::move(applies)), gripChanged_(std::move(gripChanged)) {
  // Only X11 has window managers that leave a window unframed; a Wayland
  // compositor draws a frame or the toolkit does.
  if (X11Session* x11 = session.X11(); x11 && session.ToolkitOnX11()) {
    connection_ = x11->Toolkit();
    watch_ = X11FrameWatch::For(*x11, window_, [this] { Update(); });
  }
}

FramelessMoveSize::~FramelessMoveSize() = default;

bool FramelessMoveSize::Active() const { return watch_ && watch_->UnframedButMovable() && applies_(); }

QRect FramelessMoveSize::Grip() const {
  if (!Active()) return {};
  // As large as the style's own size grip, in the corner.
  QStyleOption option;
  option.initFrom(&window_);
  const QSize size = window_.style()->sizeFromContents(QStyle::CT_SizeGrip, &option, QSize(13, 13), &window_);
  const QSize client = window_.size();
  return QRect(QPoint(client.width() - size.width(), client.height() - size.height()), size)
      .intersected(QRect(QPoint(0, 0), client));
}

void FramelessMoveSize::Recheck() {
  // The frame itself is followed through the server's events: this costs
  // no round trip, on the way into a capture too.
  Update();
}

void FramelessMoveSize::Update() {
  const bool shown = !Grip().isEmpty();
  if (shown == gripShown_) return;
  gripShown_ = shown;
  if (gripChanged_) gripChanged_();
}

void FramelessMoveSize::HandOver(QPointF pressedAt, MoveResize what) {
  // Measured from the press itself: the toolkit's own request takes the
  // last pointer place it kept, which need not be the press's.
  const QPointF at = pressedAt * window_.devicePixelRatioF();
  // Within the X protocol's coordinates, whatever the event says.
  auto coordinate = [](qreal v) { return static_cast<int>(std::clamp<qreal>(v, -32768, 32767)); };
  RequestMoveResize(connection_, static_cast<uint32_t>(window_.winId()), coordinate(at.x()), coordinate(at.y()),
                    what, 1);
}

bool FramelessMoveSize::PressOnToolbar(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || !Active()) return false;
  pressedFor_ = MoveResize::kMove;
  pressedAt_ = event.position();
  return true;
}

bool FramelessMoveSize::PressOnGrip(const QMouseEvent& event, QPoint client) {
  if (!Grip().contains(client)) return false;
  // Only the left button sizes; another on the grip is swallowed all the
  // same: it lies outside the drawing as the user sees it.
  if (event.button() == Qt::LeftButton) {
    pressedFor_ = MoveResize::kSizeBottomRight;
    pressedAt_ = event.position();
  }
  return true;
}

bool FramelessMoveSize::Moved(const QMouseEvent& event) {
  if (!pressedFor_) return false;
  if (!(event.buttons() & Qt::LeftButton)) {
    pressedFor_.reset();
    return false;
  }
  if ((event.position() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
  const MoveResize what = *pressedFor_;
  pressedFor_.reset();
  HandOver(pressedAt_, what);
  return true;
}

bool FramelessMoveSize::Released(const QMouseEvent& event) {
  if (!pressedFor_ || event.button() != Qt::LeftButton) return false;
  pressedFor_.reset();
  return true;
}

void FramelessMoveSize::PaintGrip(QPainter& painter) const {
  const QRect grip = Grip();
  if (grip.isEmpty()) return;
  QStyleOptionSizeGrip option;
  option.initFrom(&window_);
  option.rect = grip;
  option.corner = Qt::BottomRightCorner;
  window_.style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, &window_);
}

}  // namespace glasslate
