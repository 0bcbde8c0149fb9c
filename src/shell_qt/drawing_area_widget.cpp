/*
 * Forwards paint regions and mouse events to two callbacks, called unchecked, so both must be set.
 */
#include "shell_qt/drawing_area_widget.h"

#include <QGuiApplication>
#include <QPaintEvent>

namespace glasslate {

DrawingAreaWidget::DrawingAreaWidget(QWidget* parent, std::function<void(const QRegion&)> paint,
                                     std::function<void(QMouseEvent*)> mouse)
    : QWidget(parent), paint_(std::move(paint)), mouse_(std::move(mouse)) {
  // Without this, moves arrive only while a button is held.
  setMouseTracking(true);
  // Qt no longer erases the background, so the paint callback must cover its whole region.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
  }
}

QPaintEngine* DrawingAreaWidget::paintEngine() const {
  // With WA_PaintOnScreen, a null engine tells Qt that no QPainter draws here.
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void DrawingAreaWidget::paintEvent(QPaintEvent* event) { paint_(event->region()); }

}  // namespace glasslate
