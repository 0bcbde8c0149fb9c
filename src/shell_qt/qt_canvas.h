// The Qt canvas: a 32-bit image drawn under the canvas rules of
// src/platform/canvas.h. Lines are walked here pixel by pixel, so the end
// pixel is left out whichever way a line runs (Qt's flat cap drops the
// lower end instead) and not-XOR is exact; arcs and ellipses go through
// QPainter with RasterOp_NotSourceXorDestination; glyphs are drawn
// unantialiased so no grey halo remains on the see-through key.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "platform/canvas_base.h"

namespace glasslate {

// Resolves system colours and turns 0x00BBGGRR into a QColor.
QColor ToQColor(TColor color);

// Something a canvas can copy pixels from.
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // The pixels of `rect` (in the source's coordinates) as an RGB32 image
  // whose top-left is rect's top-left; may be a view of a larger image.
  virtual QImage PixelsOf(const TRect& rect) = 0;
};

class QtCanvas : public CanvasBase, public PixelSource {
 public:
  // Draws into `image`, which must outlive the canvas (see SetImage).
  QtCanvas(int32_t pixelsPerInch, QImage* image);
  ~QtCanvas() override;

  // Points the canvas at another image (after a resize); settings stay.
  void SetImage(QImage* image);
  QImage* Image() const { return image_; }
  // Ends the painter so the image can be read.
  void Flush();

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  int32_t TextWidth(const std::string& text) override;
  void FillRect(const TRect& rect) override;
  void CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) override;

  QImage PixelsOf(const TRect& rect) override;

 private:
  QPainter& Painter();
  void ApplyPen(QPainter& p);
  QFont CurrentQFont();

  QImage* image_;
  std::unique_ptr<QPainter> painter_;
  TPoint position_;
  // The QFont for the font in use, rebuilt only when the font changes.
  std::optional<LogFont> cachedFor_;
  QFont cachedFont_;
};

}  // namespace glasslate
