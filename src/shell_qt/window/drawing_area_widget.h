// The drawing area: fills the client area under the toolbar and passes its
// paints, the mouse and the wheel to the surface that owns it. Either a
// child of the window, or a window of its own that the window manager never
// sees, kept over the client area.
#pragma once

#include <QWidget>
#include <functional>

namespace glasslate {

class Session;

class DrawingAreaWidget : public QWidget {
 public:
  // With the toolkit on X11 (`session`) the widget has a native window of
  // its own and paints on screen: the surface shows it straight from the
  // back buffer, not through the toolkit's backing store.
  // `ownWindow`: a window of its own (on X11 only), never focused, over
  // `parent`.
  DrawingAreaWidget(QWidget* parent, const Session& session, bool ownWindow, std::function<void(const QRegion&)> paint,
                    std::function<void(QMouseEvent*)> mouse, std::function<void(QWheelEvent*)> wheel);
  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { mouse_(e); }
  void mouseMoveEvent(QMouseEvent* e) override { mouse_(e); }
  // Passed on, not left to rise to the parent: a window of its own has none.
  void wheelEvent(QWheelEvent* e) override { wheel_(e); }

 private:
  std::function<void(const QRegion&)> paint_;
  std::function<void(QMouseEvent*)> mouse_;
  std::function<void(QWheelEvent*)> wheel_;
};

}  // namespace glasslate
