/*
 * Overrides two metrics and one primitive of the platform style and passes everything else through
 * to it; frame width and panel change for line edits alone.
 */
#include "shell_qt/window/toolbar_style.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>

#include "app/layout.h"

namespace glasslate {

namespace {

// No alpha given: QColor::fromRgb ignores it and makes the colour opaque.
constexpr QRgb kFieldBorder = 0x808080;

bool IsField(const QWidget* widget) { return qobject_cast<const QLineEdit*>(widget) != nullptr; }

}  // namespace

int ToolbarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_RadioButtonLabelSpacing) return ScaleToResolution(2, pixelsPerInch_);
  // Matches the 1-pixel border that drawPrimitive paints: change both together.
  if (metric == PM_DefaultFrameWidth && IsField(widget)) return 1;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void ToolbarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  if (element != PE_PanelLineEdit || !IsField(widget)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const QRect r = option->rect;
  painter->fillRect(r, Qt::white);
  if (r.width() < 2 || r.height() < 2) return;
  const QColor border = QColor::fromRgb(kFieldBorder);
  painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), border);
  // QRect's bottom() is top + height - 1: from top 0 with height 20, this line fills row 19, still
  // inside the field.
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
  painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), border);
  painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
}

}  // namespace glasslate
