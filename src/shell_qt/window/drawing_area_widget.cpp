/*
 * Hands paints and input to the constructor's callbacks, which must all be set because they are
 * called without a test; the constructor's attributes decide whether Qt's paint engine is used.
 */
#include "shell_qt/window/drawing_area_widget.h"

#include <QPaintEvent>

#include "shell_qt/session/session.h"

namespace glasslate {

namespace {

Qt::WindowFlags FlagsFor(bool ownWindow) {
  if (!ownWindow) return {};
  return Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
         Qt::NoDropShadowWindowHint;
}

}  // namespace

DrawingAreaWidget::DrawingAreaWidget(QWidget* parent, const Session& session, bool ownWindow,
                                     std::function<void(const QRegion&)> paint,
                                     std::function<void(QMouseEvent*)> mouse, std::function<void(QWheelEvent*)> wheel)
    : QWidget(parent, FlagsFor(ownWindow)),
      paint_(std::move(paint)),
      mouse_(std::move(mouse)),
      wheel_(std::move(wheel)) {
  if (ownWindow) {
    // Not the program's window to a window list or a search by title.
    setWindowTitle(QStringLiteral("drawing area"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
  }
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  // Qt clears nothing beforehand, so paint_ has to fill the whole region it is given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  if (session.ToolkitOnX11()) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
  }
}

QPaintEngine* DrawingAreaWidget::paintEngine() const {
  // Null tells Qt that something other than QPainter draws here; the constructor sets the
  // attribute on X11 only.
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void DrawingAreaWidget::paintEvent(QPaintEvent* event) { paint_(event->region()); }

}  // namespace glasslate
