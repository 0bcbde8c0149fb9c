// A second baseline for the preview latency: the least a Qt widget does
// for the same job as the bare marker window. A frameless widget over the
// whole screen that, on every move, repaints only the old and the new
// 8 x 8 marker. Titled "QtMarker". What glasslate adds beyond this is its
// own work; what this adds beyond the bare window is Qt's.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

namespace {

class MarkerWidget : public QWidget {
 public:
  MarkerWidget() {
    setWindowFlag(Qt::FramelessWindowHint);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle("QtMarker");
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    for (const QRect& r : event->region()) p.fillRect(r, Qt::white);
    p.fillRect(marker_, Qt::black);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QRect old = marker_;
    marker_ = QRect(event->position().toPoint(), QSize(8, 8));
    repaint(QRegion(old) + marker_);
  }

 private:
  QRect marker_{-100, -100, 8, 8};
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  MarkerWidget w;
  w.setGeometry(QGuiApplication::primaryScreen()->geometry());
  w.show();
  return app.exec();
}
