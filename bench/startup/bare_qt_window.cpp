// The baseline for start-up time and memory: a bare Qt 6 window of the same
// client size, titled "Bare".
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  window.setStyleSheet("background: black;");
  window.resize(606, 84);
  window.move(278, 276);
  window.show();
  return QApplication::exec();
}
