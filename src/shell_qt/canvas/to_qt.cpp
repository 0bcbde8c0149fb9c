/*
 * Converts colours, rectangles and fonts one value at a time, keeping nothing between calls.
 * Colours may come from the application's palette and a cell height is measured, so the
 * application object must exist first.
 */
#include "shell_qt/canvas/to_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "shell_qt/canvas/font_face.h"

namespace glasslate {

QColor ToQColor(TColor color) {
  if (color == clBtnFace) return QApplication::palette().color(QPalette::Window);
  if (color == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  // Must come before the split into bytes, as a system colour holds no red, green and blue of its
  // own.
  if (IsSystemColor(color)) return Qt::black;
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QRect ToQRect(const TRect& rect) {
  int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
  // QRect's corners are inclusive, hence the - 1: left 10 and right 4 swap, then cover columns 4
  // to 9.
  return QRect(QPoint(clamp(l), clamp(t)), QPoint(clamp(r) - 1, clamp(b) - 1));
}

QFont ToQFont(const LogFont& lf) {
  QFont font(InstalledFace(QString::fromStdString(lf.faceName)));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setItalic(lf.italic);
  font.setUnderline(lf.underline);
  font.setStrikeOut(lf.strikeOut);
  if (lf.weight >= 600) font.setBold(true);
  if (lf.height < 0) {
    font.setPixelSize(-lf.height);  // character (em) height
  } else {
    // A positive height is the cell height: ascent plus descent.
    const int cell = lf.height == 0 ? 12 : lf.height;
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    // Height grows roughly with pixel size, so one scaling step comes close: a cell of 16 measured
    // as 20 gives 16 * 16 / 20 = 12.8, set as 13.
    if (measured > 0 && measured != cell)
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * cell / measured))));
  }
  return font;
}

}  // namespace glasslate
