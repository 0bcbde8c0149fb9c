#include "shell_qt/qt_canvas.h"

#include "shell_qt/large_image.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/pixel.h"
#include "shell_qt/font_face.h"
#include "shell_qt/outline_cover.h"

namespace glasslate {

namespace {

// Qt's rasteriser works in 26.6 fixed point; arcs and text beyond this are
// skipped here rather than handed to it.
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

// Clips the segment a-b to the rectangle; false when nothing of it is left.
bool ClipSegment(long double& ax, long double& ay, long double& bx, long double& by, long double minX,
                 long double minY, long double maxX, long double maxY) {
  long double t0 = 0, t1 = 1;
  const long double dx = bx - ax, dy = by - ay;
  const long double p[4] = {-dx, dx, -dy, dy};
  const long double q[4] = {ax - minX, maxX - ax, ay - minY, maxY - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const long double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const long double nax = ax + t0 * dx, nay = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = nax;
  ay = nay;
  return true;
}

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

QtCanvas::QtCanvas(int32_t pixelsPerInch, QImage* image)
    : CanvasBase(pixelsPerInch,
                 LogFont{-12, 0, 0, 0, 0, false, false, false, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック"},
                 clWindowText),
      image_(image) {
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

void QtCanvas::MarkOutline(const QRectF& box, double startDegrees, double spanDegrees) {
  // A 1-pixel pen lands within about a pixel of the true outline; points two
  // pixels apart, each with a margin of four, cover all it draws.
  constexpr double kStep = 2;
  constexpr int kMargin = 4;
  constexpr long kMaxPoints = 200000;
  constexpr double kFullTurn = 6.283185307179586;
  const QRectF area = QRectF(image_->rect()).adjusted(-2, -2, 2, 2);
  // QPainter's angles turn counterclockwise on screen, the walk's clockwise.
  // The arc's ends get a margin; for a box far from square, where the
  // painter's angles need not match the walk's, the whole outline is taken.
  double from = 0, to = kFullTurn;
  const double reach = std::max(box.width(), box.height()) / 2;
  if (spanDegrees < 360 && std::fabs(box.width() - box.height()) <= 2 && reach > kStep) {
    const double margin = 2 * kStep / reach + 0.02;
    from = -(startDegrees + spanDegrees) * kFullTurn / 360 - margin;
    to = -startDegrees * kFullTurn / 360 + margin;
  }
  const bool done = ForEachOutlinePoint(box, from, to, area, kStep, kMaxPoints, [&](double x, double y) {
    Mark(QRect(TruncToPixel(std::floor(x)) - kMargin, TruncToPixel(std::floor(y)) - kMargin, 2 * kMargin + 1,
               2 * kMargin + 1));
  });
  if (!done) Mark(image_->rect());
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

void QtCanvas::ApplyPen(QPainter& p) {
  QPen pen(ToQColor(PenColor()));
  pen.setWidth(1);
  pen.setCapStyle(Qt::FlatCap);  // the end pixel of a line stays undrawn
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setCompositionMode(PenMode() == TPenMode::pmNotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
}

void QtCanvas::MoveTo(int32_t x, int32_t y) { position_ = {x, y}; }

void QtCanvas::LineTo(int32_t x, int32_t y) {
  long double ax = position_.x, ay = position_.y, bx = x, by = y;
  position_ = {x, y};
  if (!image_ || image_->isNull() || (ax == bx && ay == by)) return;
  // Only the part near the image is walked; the end pixel is left out
  // unless clipping moved the end (it then lies outside the image anyway).
  const long double w = image_->width(), h = image_->height();
  const bool inside = ax >= 0 && ay >= 0 && bx >= 0 && by >= 0 && ax < w && ay < h && bx < w && by < h;
  bool endClipped = false;
  if (!inside) {
    const long double ex = bx, ey = by;
    if (!ClipSegment(ax, ay, bx, by, -2, -2, w + 1, h + 1)) return;
    endClipped = ex != bx || ey != by;
  }
  Flush();
  BeginWrite();
  const int64_t x0 = std::llround(ax), y0 = std::llround(ay), x1 = std::llround(bx), y1 = std::llround(by);
  const QRgb pen = ToQColor(PenColor()).rgb() & 0xFFFFFF;
  const bool notXor = PenMode() == TPenMode::pmNotXor;
  const int iw = image_->width(), ih = image_->height();
  uchar* const bits = image_->bits();  // once: every scanLine() call would detach again
  const qsizetype bytesPerLine = image_->bytesPerLine();
  // A line walks through a tile for many pixels in a row: it is marked
  // when the walk enters it.
  int64_t lastTileX = -1, lastTileY = -1;
  auto plot = [&](int64_t px, int64_t py) {
    if (px < 0 || py < 0 || px >= iw || py >= ih) return;
    QRgb& pixel = reinterpret_cast<QRgb*>(bits + py * bytesPerLine)[px];
    pixel = 0xFF000000u | (notXor ? (~(pixel ^ pen) & 0xFFFFFF) : pen);
    const int64_t tileX = px >> DamageTiles::kTileShift, tileY = py >> DamageTiles::kTileShift;
    if (tileX == lastTileX && tileY == lastTileY) return;
    lastTileX = tileX;
    lastTileY = tileY;
    MarkPixel(px, py);
  };
  // Bresenham from the start, the end pixel excluded.
  const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy, cx = x0, cy = y0;
  while (true) {
    const bool atEnd = cx == x1 && cy == y1;
    if (atEnd) {
      if (endClipped) plot(cx, cy);
      break;
    }
    plot(cx, cy);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
  EndWrite();
}

void QtCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4) {
  if (!image_) return;
  const long double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Huge(l) || Huge(r) || Huge(t) || Huge(b)) return;  // far beyond any screen
  const long double cx = (l + r) / 2, cy = (t + b) / 2;
  const long double sx = x3 - cx, sy = y3 - cy, ex = x4 - cx, ey = y4 - cy;
  // Angles counterclockwise on screen, as Qt counts them.
  const long double start = std::atan2(-sy, sx) * 180 / 3.14159265358979323846L;
  const long double end = std::atan2(-ey, ex) * 180 / 3.14159265358979323846L;
  long double span = end - start;
  const bool sameRay = sx * ey - sy * ex == 0 && sx * ex + sy * ey >= 0;
  if (sameRay) {
    span = 360;
  } else {
    while (span <= 0) span += 360;
    while (span > 360) span -= 360;
  }
  BeginWrite();
  QPainter& p = Painter();
  ApplyPen(p);
  p.setBrush(Qt::NoBrush);
  const QRectF box(static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l - 1),
                   static_cast<double>(b - t - 1));
  const int start16 = static_cast<int>(std::lround(start * 16)), span16 = static_cast<int>(std::lround(span * 16));
  p.drawArc(box, start16, span16);
  MarkOutline(box, start16 / 16.0, span16 / 16.0);
  EndWrite();
}

void QtCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!image_) return;
  const long double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (Huge(l) || Huge(r) || Huge(t) || Huge(b)) return;
  BeginWrite();
  QPainter& p = Painter();
  ApplyPen(p);
  const bool filled = BrushStyle() == TBrushStyle::bsSolid;
  p.setBrush(filled ? QBrush(ToQColor(BrushColor())) : QBrush(Qt::NoBrush));
  const QRectF box(static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l - 1),
                   static_cast<double>(b - t - 1));
  p.drawEllipse(box);
  if (filled) Mark(box.toAlignedRect().adjusted(-2, -2, 2, 2));
  else MarkOutline(box);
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
  BeginWrite();
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);  // the pen mode has no effect on text
  p.translate(x, y);
  const int escapement = ActiveFont().escapement;
  if (escapement != 0) p.rotate(-escapement / 10.0);
  const QRect cell(0, 0, fm.horizontalAdvance(s), fm.height());
  if (BrushStyle() == TBrushStyle::bsSolid) p.fillRect(cell, ToQColor(BrushColor()));
  p.setFont(font);
  p.setPen(ToQColor(FontColor()));
  p.drawText(0, fm.ascent(), s);
  // Glyphs may reach past their cells (overhangs, bearings): the ink's
  // bounds and the cell together, a little wider, turned as drawn.
  const QRect ink = fm.boundingRect(s).translated(0, fm.ascent()).united(cell).adjusted(-2, -2, 2, 2);
  Mark(p.transform().mapRect(ink));
  p.restore();
  EndWrite();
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
  auto* pixels = dynamic_cast<PixelSource*>(&source);
  if (!image_ || !pixels) return;
  BeginWrite();
  // A copy from itself has no stable source to repeat from.
  const std::optional<uint64_t> stamp = pixels != this ? pixels->ContentStamp() : std::nullopt;
  const bool stable = stamp.has_value();
  const uint64_t sourceStamp = stamp.value_or(0);
  const QImage src = pixels->PixelsOf(sourceRect);
  if (src.isNull()) return;
  const QRect d = Normalized(dest.left, dest.top, dest.right, dest.bottom);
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
