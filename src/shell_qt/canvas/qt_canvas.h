// The Qt canvas: a 32-bit image drawn under the canvas rules of
// src/platform/canvas.h. Lines are walked here pixel by pixel, so the end
// pixel is left out whichever way a line runs (Qt's flat cap drops the
// lower end instead) and not-XOR is exact; arcs and ellipses are walked by
// the core's ellipse rasterizer, exact for any box; glyphs are drawn
// unantialiased so no grey halo remains on the see-through key.
//
// The canvas keeps track of where it has drawn: every operation marks
// exactly the pixels it wrote (lines, arcs and ellipses as they are walked,
// text by comparing its clipped area before and after). That lets a repeat
// of the last whole copy or fill redo only the tiles drawn on since
// (restore_cache.h), and tells what changed since the window last showed
// the image, so only that is repainted.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/canvas_base.h"
#include "shell_qt/canvas/damage_tiles.h"
#include "shell_qt/canvas/pixel_source.h"
#include "shell_qt/canvas/restore_cache.h"
#include "shell_qt/canvas/to_qt.h"

namespace glasslate {

class PixelWriter;

class QtCanvas : public CanvasBase, public PixelSource {
 public:
  // Draws into `image`, which must outlive the canvas (see SetImage).
  QtCanvas(int32_t pixelsPerInch, QImage* image, Restore restore = Restore::kPartial);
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
  PixelSource* AsPixelSource() override { return this; }

  QImage PixelsOf(const TRect& rect) override;
  QImage WholeImage() override;
  // After a whole copy the image shares the source's pixels until its first
  // write, which copies them a page fault at a time. This gives it pixels of
  // its own, mapped at once, beforehand.
  void Unshare();
  std::optional<uint64_t> ContentStamp() override;

  // The part of the image changed since the last call (all of it after a
  // new image or a full copy): what a window showing the image has to
  // repaint.
  QRegion TakeChangedRegion();
  // The tiles that may hold another colour than `colour`, when the whole
  // image was last filled with it; none when the canvas cannot tell.
  std::optional<QRegion> DrawnSinceFill(TColor colour);

 private:
  QPainter& Painter();
  QFont CurrentQFont();
  // Every drawing operation calls BeginWrite first (it notices writes to
  // the image made behind the canvas's back) and Mark for what it touched.
  void BeginWrite();
  void Mark(const QRect& rect);
  void MarkPixel(int64_t x, int64_t y);
  // Writes a run of pixels and marks it.
  void WriteRun(PixelWriter& writer, int32_t y, int32_t x0, int32_t x1);
  // Marks the pixels of `area` that differ from `before`, its former copy.
  void MarkChanged(const QImage& before, const QRect& area);
  void EndWrite();
  void ForgetEverything();
  // The ways of CopyRect: straight from a source that writes into the
  // image, pixel for pixel, and scaled.
  bool CopyStraight(PixelSource& source, const TRect& sourceRect, const QRect& dest);
  void CopyPixelForPixel(PixelSource& source, const std::optional<uint64_t>& stamp, const QImage& src,
                         const TRect& sourceRect, const TRect& dest);
  void CopyScaled(const QImage& src, const QRect& dest);

  QImage* image_;
  RestoreCache restore_;
  DamageTiles unshown_;  // changed since TakeChangedRegion
  uint64_t stamp_ = 0;
  // The image's cacheKey after the canvas's last write: any other write
  // (QImage::fill, scanLine, a new image assigned) changes it.
  qint64 knownKey_ = 0;
  std::unique_ptr<QPainter> painter_;
  TPoint position_;
  // The QFont for the font in use, rebuilt only when the font changes.
  std::optional<LogFont> cachedFor_;
  QFont cachedFont_;
};

}  // namespace glasslate
