#include "shell_qt/canvas/qt_canvas.h"

#include <QFontMetrics>
#include <QTransform>
#include <atomic>
#include <cmath>
#include <cstring>

#include "app/layout.h"
#include "platform/ellipse_raster.h"
#include "platform/line_raster.h"
#include "shell_qt/canvas/image_rows.h"
#include "shell_qt/canvas/large_image.h"
#include "shell_qt/canvas/pixel_writer.h"

namespace glasslate {

namespace {

// Qt's rasteriser works in 26.6 fixed point; text beyond this is skipped
// here rather than handed to it.
constexpr long double kSafeCoordinate = 1 << 22;

bool Huge(long double v) { return std::fabs(v) > kSafeCoordinate; }

// Stamps are unique across all canvases, so a source freed and another made
// at the same address never passes for the old one.
uint64_t NextStamp() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace

QtCanvas::QtCanvas(int32_t pixelsPerInch, QImage* image, Restore restore)
    : CanvasBase(pixelsPerInch, WindowFont(pixelsPerInch), clWindowText),
      image_(image),
      restore_(restore) {
  SetBrushColor(clBtnFace);
  ForgetEverything();
}

QtCanvas::~QtCanvas() { Flush(); }

void QtCanvas::SetImage(QImage* image) {
  Flush();
  image_ = image;
  ForgetEverything();
}

void QtCanvas::ForgetEverything() {
  const int w = image_ ? image_->width() : 0, h = image_ ? image_->height() : 0;
  restore_.Reset(w, h);
  unshown_.Reset(w, h);
  unshown_.MarkAll();
  stamp_ = NextStamp();
  knownKey_ = image_ ? image_->cacheKey() : 0;
}

void QtCanvas::BeginWrite() {
  if (image_ && image_->cacheKey() != knownKey_) ForgetEverything();
}

void QtCanvas::Mark(const QRect& rect) {
  restore_.Mark(rect);
  unshown_.MarkRect(rect);
}

void QtCanvas::MarkPixel(int64_t x, int64_t y) {
  restore_.MarkPixel(x, y);
  unshown_.MarkPixel(x, y);
}

void QtCanvas::EndWrite() {
  stamp_ = NextStamp();
  knownKey_ = image_ ? image_->cacheKey() : 0;
}

std::optional<uint64_t> QtCanvas::ContentStamp() {
  Flush();
  BeginWrite();  // a write behind the canvas's back gives a new stamp
  return stamp_;
}

std::optional<QRegion> QtCanvas::DrawnSinceFill(TColor colour) {
  Flush();
  BeginWrite();  // a write behind the canvas's back forgets the fill
  return restore_.DrawnSinceFill(ToQColor(colour).rgb());
}

QRegion QtCanvas::TakeChangedRegion() {
  Flush();
  BeginWrite();
  QRegion changed = unshown_.Region();
  unshown_.Clear();
  return changed;
}

void QtCanvas::Flush() {
  if (painter_) painter_->end();
  painter_.reset();
}

QPainter& QtCanvas::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
  return *painter_;
}

void QtCanvas::MoveTo(int32_t x, int32_t y) { position_ = {x, y}; }

void QtCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = position_;
  position_ = {x, y};
  if (!image_ || image_->isNull() || from == position_) return;
  Flush();
  BeginWrite();
  PixelWriter write(*image_, ToQColor(PenColor()).rgb(), PenMode());
  // A line walks through a tile for many pixels in a row: it is marked
  // when the walk enters it.
  int64_t lastTileX = -1, lastTileY = -1;
  WalkLine(from, position_, image_->width(), image_->height(), [&](int64_t px, int64_t py) {
    write.Pixel(px, py);
    const int64_t tileX = px >> DamageTiles::kTileShift, tileY = py >> DamageTiles::kTileShift;
    if (tileX == lastTileX && tileY == lastTileY) return;
    lastTileX = tileX;
    lastTileY = tileY;
    MarkPixel(px, py);
  });
  EndWrite();
}

void QtCanvas::WriteRun(PixelWriter& writer, int32_t y, int32_t x0, int32_t x1) {
  writer.Run(y, x0, x1);
  Mark(QRect(x0, y, x1 - x0 + 1, 1));
}

void QtCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4) {
  if (!image_ || image_->isNull()) return;
  Flush();
  BeginWrite();
  PixelWriter write(*image_, ToQColor(PenColor()).rgb(), PenMode());
  ForEachArcRun(x1, y1, x2, y2, x3, y3, x4, y4, {0, 0, image_->width(), image_->height()},
                [&](int32_t y, int32_t x0, int32_t xEnd) { WriteRun(write, y, x0, xEnd); });
  EndWrite();
}

void QtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!image_ || image_->isNull()) return;
  Flush();
  BeginWrite();
  PixelWriter pen(*image_, ToQColor(PenColor()).rgb(), PenMode());
  PixelWriter brush(*image_, ToQColor(BrushColor()).rgb(), TPenMode::pmCopy);
  const PixelRunSink fill = [&](int32_t y, int32_t x0, int32_t xEnd) { WriteRun(brush, y, x0, xEnd); };
  ForEachEllipseRun(x1, y1, x2, y2, {0, 0, image_->width(), image_->height()},
                    [&](int32_t y, int32_t x0, int32_t xEnd) { WriteRun(pen, y, x0, xEnd); },
                    BrushStyle() == TBrushStyle::bsSolid ? &fill : nullptr);
  EndWrite();
}

QFont QtCanvas::CurrentQFont() {
  const LogFont& lf = ActiveFont();
  if (!cachedFor_ || cachedFor_->height != lf.height || cachedFor_->faceName != lf.faceName ||
      cachedFor_->weight != lf.weight || cachedFor_->italic != lf.italic) {
    cachedFont_ = ToQFont(lf);
    cachedFor_ = lf;
  }
  return cachedFont_;
}

void QtCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (!image_ || text.empty()) return;
  if (Huge(x) || Huge(y)) return;
  const QString s = QString::fromStdString(text);
  const QFont font = CurrentQFont();
  const QFontMetrics fm(font);
  QTransform turn;
  turn.translate(x, y);
  // Negated as a real: the escapement may be the most negative int.
  const int escapement = ActiveFont().escapement;
  if (escapement != 0) turn.rotate(-(escapement / 10.0));
  const QRect cell(0, 0, fm.horizontalAdvance(s), fm.height());
  // Glyphs may reach past their cells (overhangs, bearings): the painter is
  // held to the ink's bounds and the cell, with a margin of a line, turned as
  // drawn, and what changed inside is found by comparing before and after.
  const int margin = fm.height();
  const QRect reach = fm.boundingRect(s).translated(0, fm.ascent()).united(cell).adjusted(-margin, -margin, margin, margin);
  const QRect area = turn.mapRect(reach).intersected(image_->rect());
  if (area.isEmpty()) return;
  BeginWrite();
  QPainter& p = Painter();
  const QImage before = image_->copy(area);
  p.save();
  p.setClipRect(area);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);  // the pen mode has no effect on text
  p.setTransform(turn);
  if (BrushStyle() == TBrushStyle::bsSolid) p.fillRect(cell, ToQColor(BrushColor()));
  p.setFont(font);
  p.setPen(ToQColor(FontColor()));
  p.drawText(0, fm.ascent(), s);
  p.restore();
  MarkChanged(before, area);
  EndWrite();
}

void QtCanvas::MarkChanged(const QImage& before, const QRect& area) {
  const size_t rowBytes = static_cast<size_t>(area.width()) * 4;
  for (int row = 0; row < area.height(); ++row) {
    const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(row));
    const auto* now = reinterpret_cast<const QRgb*>(image_->constScanLine(area.top() + row)) + area.left();
    if (std::memcmp(was, now, rowBytes) == 0) continue;
    int64_t lastTile = -1;
    for (int column = 0; column < area.width(); ++column) {
      if (was[column] == now[column]) continue;
      const int64_t x = area.left() + column;
      if ((x >> DamageTiles::kTileShift) == lastTile) continue;
      lastTile = x >> DamageTiles::kTileShift;
      MarkPixel(x, area.top() + row);
    }
  }
}

int32_t QtCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(CurrentQFont()).horizontalAdvance(QString::fromStdString(text));
}

void QtCanvas::FillRect(const TRect& rect) {
  if (!image_ || BrushStyle() == TBrushStyle::bsClear) return;
  const QRect r = ToQRect(rect).intersected(image_->rect());
  if (r.isEmpty()) return;
  BeginWrite();
  const QColor colour = ToQColor(BrushColor());
  const bool whole = r == image_->rect();
  if (whole && restore_.RepeatsFill(colour.rgb())) {
    // Everything outside the tiles drawn on still holds this colour.
    Flush();
    uchar* const bits = image_->bits();
    const qsizetype bytesPerLine = image_->bytesPerLine();
    restore_.Redo([&](const QRect& run) {
      FillRows(bits, bytesPerLine, run, colour.rgb());
      unshown_.MarkRect(run);
    });
  } else {
    QPainter& p = Painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, colour);
    if (whole) {
      unshown_.MarkRect(r);
      restore_.Filled(colour.rgb());
    } else {
      Mark(r);
    }
  }
  EndWrite();
}

QImage QtCanvas::PixelsOf(const TRect& rect) {
  Flush();
  if (!image_) return {};
  const QRect want = ToQRect(rect);
  if (image_->rect().contains(want)) {
    // A view, no copy: the caller reads it before this canvas draws again.
    const uchar* bits = image_->constBits() + static_cast<qsizetype>(want.top()) * image_->bytesPerLine() +
                        static_cast<qsizetype>(want.left()) * 4;
    return QImage(bits, want.width(), want.height(), image_->bytesPerLine(), image_->format());
  }
  return image_->copy(want);  // parts outside the image read as black
}

QImage QtCanvas::WholeImage() {
  Flush();
  return image_ ? *image_ : QImage();
}

void QtCanvas::Unshare() {
  Flush();
  if (!image_ || image_->isNull() || image_->isDetached()) return;
  QImage own = NewLargeImage(image_->size());
  if (own.isNull() || own.format() != image_->format()) return;  // the first write copies them then
  CopyRows(own, *image_, own.rect(), own.rect());
  const bool known = image_->cacheKey() == knownKey_;
  *image_ = own;
  if (known) knownKey_ = image_->cacheKey();  // the same pixels: nothing to forget
}

void QtCanvas::CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) {
  PixelSource* pixels = source.AsPixelSource();
  if (!image_ || !pixels) return;
  BeginWrite();
  // A copy from itself has no stable source to repeat from.
  const std::optional<uint64_t> stamp = pixels != this ? pixels->ContentStamp() : std::nullopt;
  const QRect d = ToQRect(dest);
  if (!stamp && pixels != this && d.size() == ToQRect(sourceRect).size() && CopyStraight(*pixels, sourceRect, d))
    return;
  const QImage src = pixels->PixelsOf(sourceRect);
  if (src.isNull()) return;
  if (d.size() == src.size() && src.format() == image_->format())
    CopyPixelForPixel(*pixels, stamp, src, sourceRect, dest);
  else
    CopyScaled(src, d);
}

bool QtCanvas::CopyStraight(PixelSource& source, const TRect& sourceRect, const QRect& dest) {
  Flush();
  if (!source.CopyInto(sourceRect, *image_, dest.topLeft())) return false;
  unshown_.MarkRect(dest);
  restore_.Copied(std::nullopt);
  EndWrite();
  return true;
}

void QtCanvas::CopyPixelForPixel(PixelSource& source, const std::optional<uint64_t>& stamp, const QImage& src,
                                 const TRect& sourceRect, const TRect& dest) {
  // Plain row copies of the visible part.
  Flush();
  const QRect d = ToQRect(dest);
  const QRect visible = d.intersected(image_->rect());
  std::optional<RestoreCache::Copy> copy;
  if (stamp) copy = RestoreCache::Copy{&source, *stamp, sourceRect, dest};
  if (copy && restore_.Repeats(*copy)) {
    // Everything outside the tiles drawn on still holds the source's
    // pixels: copying those tiles back is the same as a whole copy.
    restore_.Redo([&](const QRect& run) {
      const QRect part = run.intersected(visible);
      if (part.isEmpty()) return;
      CopyRows(*image_, src, d, part);
      unshown_.MarkRect(part);
    });
  } else {
    const QImage whole = visible == image_->rect() && d == image_->rect() ? source.WholeImage() : QImage();
    if (!whole.isNull() && whole.rect() == ToQRect(sourceRect) && whole.size() == image_->size() &&
        whole.format() == image_->format()) {
      // A whole image onto a whole image of its size: share its pixels
      // (the first write here copies them), so entering a capture copies
      // nothing and this image's own memory is never touched.
      *image_ = whole;
    } else if (!visible.isEmpty()) {
      CopyRows(*image_, src, d, visible);
    }
    unshown_.MarkRect(visible);
    restore_.Copied(copy);
  }
  EndWrite();
}

void QtCanvas::CopyScaled(const QImage& src, const QRect& dest) {
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(dest, src);
  Mark(dest);
  EndWrite();
}

}  // namespace glasslate
