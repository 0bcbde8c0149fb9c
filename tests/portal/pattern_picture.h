// The picture the stand-in portal saves and the tests expect back: every
// pixel differs from its neighbours, so a shift, a flip or a swapped
// channel shows. Stored in one of several pixel formats, so that the PNG
// comes in the different kinds a portal may write.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

namespace glasslate::portal_test {

inline QImage PatternPicture(int width, int height, QImage::Format format) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = qRgb((x * 7 + y) & 0xff, (y * 5 + x * 3) & 0xff, (x ^ (y * 11)) & 0xff);
  }
  return image.convertToFormat(format);
}

// The pixel formats by the names the stand-in takes on its command line.
inline QImage::Format FormatNamed(const QString& name) {
  if (name == QLatin1String("argb32")) return QImage::Format_ARGB32;
  if (name == QLatin1String("gray8")) return QImage::Format_Grayscale8;
  if (name == QLatin1String("indexed8")) return QImage::Format_Indexed8;
  if (name == QLatin1String("rgba64")) return QImage::Format_RGBA64;
  return QImage::Format_RGB32;
}

}  // namespace glasslate::portal_test
