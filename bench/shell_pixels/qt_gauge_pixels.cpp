// The gauges of gauge_drawings.h drawn by the Qt shell's canvas (offscreen),
// each written whole and with its text left out: DIR/qt-NAME.rgb and
// DIR/qt-NAME-lines.rgb.
//
//   QT_QPA_PLATFORM=offscreen qt_gauge_pixels DIR
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "gauge_drawings.h"
#include "shell_qt/canvas/qt_canvas.h"

namespace {

// Runs each gauge through Draw once per canvas type, the subclass swallowing TextOut so that its
// picture holds no text. Draw paints into a QImage and copies it out row by row from the top, and
// main writes each result at once, stopping with status 1 at the first failed write.
class LinesOnlyCanvas : public glasslate::QtCanvas {
 public:
  using QtCanvas::QtCanvas;
  void TextOut(int32_t, int32_t, const std::string&) override {}
};

template <typename CanvasType>
std::vector<uint32_t> Draw(const shell_pixels::GaugeDrawing& drawing) {
  QImage image(shell_pixels::kWidth, shell_pixels::kHeight, QImage::Format_RGB32);
  // A new QImage holds uninitialised memory.
  image.fill(0xFF000000u);
  {
    CanvasType canvas(96, &image);
    drawing.draw(canvas);
    canvas.Flush();
  }
  std::vector<uint32_t> pixels;
  // pixel() gives alpha 0xFF for this format; masking it leaves plain 0xRRGGBB.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFFu);
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  // Built before argc is checked, since Qt removes its own options: "-platform offscreen DIR"
  // leaves argc at 2.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qt_gauge_pixels DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& drawing : shell_pixels::kDrawings) {
    if (!shell_pixels::WritePixels(dir + "/qt-" + drawing.name + ".rgb", Draw<glasslate::QtCanvas>(drawing)) ||
        !shell_pixels::WritePixels(dir + "/qt-" + drawing.name + "-lines.rgb", Draw<LinesOnlyCanvas>(drawing))) {
      std::fprintf(stderr, "qt_gauge_pixels: cannot write into %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
