// Qt-backed tests run without a display: the offscreen platform, with the
// window face mapped to the font the program uses.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), "IPAPGothic");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
