#include "shell_qt/canvas/qt_canvas.h"

#include "shell_qt/canvas/large_image.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/ellipse_raster.h"
#include "platform/line_raster.h"
#include "platform/pixel.h"
#include "app/layout.h"
#include "shell_qt/canvas/font_face.h"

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

// Pixel-for-pixel copy of the `part` of `dest` (in the destination's
// coordinates) from `src`, whose top-left lands on dest's top-left.
void CopyRows(QImage& image, const QImage& src, const QRect& dest, const QRect& part) {
  const int sx = part.left() - dest.left(), sy = part.top() - dest.top();
  const size_t rowBytes = static_cast<size_t>(part.width()) * 4;
  for (int row = 0; row < part.height(); ++row) {
    const uchar* from = src.constScanLine(sy + row) + static_cast<qsizetype>(sx) * 4;
    uchar* to = image.scanLine(part.top() + row) + static_cast<qsizetype>(part.left()) * 4;
    std::memmove(to, from, rowBytes);
  }
}

}  // namespace

// Writes pen or brush pixels straight into the image: copied, or turned
// into ~(pixel ^ colour) under the not-XOR mode. Pixels must lie inside.
class PixelWriter {
 public:
  PixelWriter(QImage& image, QRgb colour, TPenMode mode)
      : bits_(image.bits()),  // once: every scanLine() call would detach again
        bytesPerLine_(image.bytesPerLine()),
        colour_(colour & 0xFFFFFF),
        notXor_(mode == TPenMode::pmNotXor) {}

  void Pixel(int64_t x, int64_t y) { Put(reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x]); }
  void Run(int32_t y, int32_t x0, int32_t x1) {
    QRgb* row = reinterpret_cast<QRgb*>(bits_ + qsizetype{y} * bytesPerLine_);
    for (int32_t x = x0; x <= x1; ++x) Put(row[x]);
  }

 private:
  void Put(QRgb& pixel) const { pixel = 0xFF000000u | (notXor_ ? (~(pixel ^ colour_) & 0xFFFFFF) : colour_); }

  uchar* bits_;
  qsizetype bytesPerLine_;
  QRgb colour_;
  bool notXor_;
};

namespace {

QRect Normalized(int64_t l, int64_t t, int64_t r, int64_t b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Clamp to a range QRect can hold; callers intersect with the image.
  auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
  return QRect(QPoint(clamp(l), clamp(t)), QPoint(clamp(r) - 1, clamp(b) - 1));
}

}  // namespace

QColor ToQColor(TColor color) {
  if (color == clBtnFace) return QApplication::palette().color(QPalette::Window);
  if (color == clWindowText) return QApplication::palette().color(QPalette::WindowText);
  if (IsSystemColor(color)) return Qt::black;
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QtCanvas::QtCanvas(int32_t pixelsPerInch, QImage* image, Restore restore)
    : CanvasBase(pixelsPerInch, WindowFont(pixelsPerInch), clWindowText),
      image_(image),
      partialRestore_(restore == Restore::kPartial) {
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
  copyBase_.reset();
  fillBase_.reset();
  const int w = image_ ? image_->width() : 0, h = image_ ? image_->height() : 0;
  sinceBase_.Reset(w, h);
  unshown_.Reset(w, h);
  unshown_.MarkAll();
  stamp_ = NextStamp();
  knownKey_ = image_ ? image_->cacheKey() : 0;
}

void QtCanvas::BeginWrite() {
  if (image_ && image_->cacheKey() != knownKey_) ForgetEverything();
}

void QtCanvas::Mark(const QRect& rect) {
  sinceBase_.MarkRect(rect);
  unshown_.MarkRect(rect);
}

void QtCanvas::MarkPixel(int64_t x, int64_t y) {
  sinceBase_.MarkPixel(x, y);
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
  if (!fillBase_ || *fillBase_ != ToQColor(colour).rgb()) return std::nullopt;
  return sinceBase_.Region();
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
  if (cachedFor_ && cachedFor_->height == lf.height && cachedFor_->faceName == lf.faceName &&
      cachedFor_->weight == lf.weight && cachedFor_->italic == lf.italic)
    return cachedFont_;
  QFont font(InstalledFace(QString::fromStdString(lf.faceName)));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setItalic(lf.italic);
  font.setUnderline(lf.underline);
  font.setStrikeOut(lf.strikeOut);
  if (lf.weight >= 600) font.setBold(true);
  if (lf.height < 0) {
    font.setPixelSize(-lf.height);  // character (em) height
  } else {
    // A positive height is the cell height: ascent plus descent.
    const int cell = lf.height == 0 ? 12 : lf.height;
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    if (measured > 0 && measured != cell)
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * cell / measured))));
  }
  cachedFor_ = lf;
  cachedFont_ = font;
  return font;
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
  const QRect r = Normalized(rect.left, rect.top, rect.right, rect.bottom).intersected(image_->rect());
  if (r.isEmpty()) return;
  BeginWrite();
  const QColor colour = ToQColor(BrushColor());
  if (r == image_->rect()) {
    const QRgb rgb = colour.rgb();
    if (partialRestore_ && fillBase_ == rgb) {
      // Everything outside the tiles drawn on still holds this colour.
      Flush();
      uchar* const bits = image_->bits();
      const qsizetype bytesPerLine = image_->bytesPerLine();
      sinceBase_.ForEachRun([&](const QRect& run) {
        for (int y = run.top(); y <= run.bottom(); ++y) {
          QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
          std::fill(row + run.left(), row + run.left() + run.width(), rgb);
        }
        unshown_.MarkRect(run);
      });
    } else {
      QPainter& p = Painter();
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(r, colour);
      unshown_.MarkRect(r);
      copyBase_.reset();
      fillBase_ = rgb;
    }
    sinceBase_.Clear();
    EndWrite();
    return;
  }
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(r, colour);
  Mark(r);
  EndWrite();
}

QImage QtCanvas::PixelsOf(const TRect& rect) {
  Flush();
  if (!image_) return {};
  const QRect want = Normalized(rect.left, rect.top, rect.right, rect.bottom);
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
  const bool stable = stamp.has_value();
  const uint64_t sourceStamp = stamp.value_or(0);
  const QRect d = Normalized(dest.left, dest.top, dest.right, dest.bottom);
  if (!stable && pixels != this &&
      d.size() == Normalized(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom).size()) {
    // Pixel for pixel from a source that writes straight into the image.
    Flush();
    if (pixels->CopyInto(sourceRect, *image_, d.topLeft())) {
      unshown_.MarkRect(d);
      copyBase_.reset();
      fillBase_.reset();
      sinceBase_.Clear();
      EndWrite();
      return;
    }
  }
  const QImage src = pixels->PixelsOf(sourceRect);
  if (src.isNull()) return;
  if (d.size() == src.size() && src.format() == image_->format()) {
    // Pixel for pixel: plain row copies of the visible part.
    Flush();
    const QRect visible = d.intersected(image_->rect());
    const bool repeat = partialRestore_ && stable && copyBase_ && copyBase_->source == pixels &&
                        copyBase_->sourceStamp == sourceStamp && copyBase_->sourceRect == sourceRect &&
                        copyBase_->destRect == dest;
    if (repeat) {
      // Everything outside the tiles drawn on still holds the source's
      // pixels: copying those tiles back is the same as a full copy.
      sinceBase_.ForEachRun([&](const QRect& run) {
        const QRect part = run.intersected(visible);
        if (part.isEmpty()) return;
        CopyRows(*image_, src, d, part);
        unshown_.MarkRect(part);
      });
    } else {
      const QImage whole = visible == image_->rect() && d == image_->rect() ? pixels->WholeImage() : QImage();
      if (!whole.isNull() && whole.rect() == Normalized(sourceRect.left, sourceRect.top, sourceRect.right,
                                                        sourceRect.bottom) &&
          whole.size() == image_->size() && whole.format() == image_->format()) {
        // A whole image onto a whole image of its size: share its pixels
        // (the first write here copies them), so entering a capture copies
        // nothing and this image's own memory is never touched.
        *image_ = whole;
      } else if (!visible.isEmpty()) {
        CopyRows(*image_, src, d, visible);
      }
      unshown_.MarkRect(visible);
      copyBase_.reset();
      fillBase_.reset();
      if (stable) copyBase_ = CopyBase{pixels, sourceStamp, sourceRect, dest};
    }
    sinceBase_.Clear();
    EndWrite();
    return;
  }
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(d, src);
  Mark(d);
  EndWrite();
}

}  // namespace glasslate
