// The drawing area: fills the client area under the toolbar and passes its
// paints and the mouse to the surface that owns it.
#pragma once

#include <QWidget>
#include <functional>

namespace glasslate {

class DrawingAreaWidget : public QWidget {
 public:
  // On X11 the widget has a native window of its own and paints on screen:
  // the surface shows it straight from the back buffer, not through the
  // toolkit's backing store.
  DrawingAreaWidget(QWidget* parent, std::function<void(const QRegion&)> paint,
                    std::function<void(QMouseEvent*)> mouse);
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseMoveEvent(QMouseEvent* e) override { mouse_(e); }

 private:
  std::function<void(const QRegion&)> paint_;
  std::function<void(QMouseEvent*)> mouse_;
};

}  // namespace glasslate
