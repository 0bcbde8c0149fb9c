// A canvas's memory of its last whole copy or whole fill and of the tiles
// drawn on since. A pixel-for-pixel copy that repeats the last whole copy,
// from the same source with its pixels unchanged, need only copy back the
// tiles drawn on since then: the live preview restores the picture on every
// pointer move, and the result is the same as a whole copy at a fraction of
// the cost, provided every operation marks the pixels it wrote. A fill of
// the whole image that repeats the last one, with the same colour, likewise
// need only refill those tiles (a gauge redraw clears the window first).
#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/types.h"
#include "shell_qt/canvas/damage_tiles.h"

namespace glasslate {

class PixelSource;

// How a canvas redoes a repeat of its last whole copy or whole fill.
enum class Restore {
  kPartial,  // only the tiles drawn on since: what the product draws with
  kFull,     // every pixel, every time: the baseline to compare against
};

class RestoreCache {
 public:
  // A pixel-for-pixel copy of the whole destination, as the canvas was
  // asked for it.
  struct Copy {
    const PixelSource* source;
    uint64_t sourceStamp;  // the source's ContentStamp then
    TRect sourceRect;
    TRect destRect;
    bool operator==(const Copy&) const = default;
  };

  explicit RestoreCache(Restore restore) : partial_(restore == Restore::kPartial) {}

  // Forgets everything, for an image of width x height pixels.
  void Reset(int width, int height);
  // What a write that redoes nothing touched.
  void Mark(const QRect& rect) { drawn_.MarkRect(rect); }
  void MarkPixel(int64_t x, int64_t y) { drawn_.MarkPixel(x, y); }

  // Whether the copy or the fill repeats the last whole one, so that
  // everything outside the tiles drawn on since already holds its pixels.
  // Never under Restore::kFull.
  bool Repeats(const Copy& copy) const { return partial_ && copy_ == copy; }
  bool RepeatsFill(QRgb colour) const { return partial_ && fill_ == colour; }
  // Calls put(run) for each run of tiles drawn on since, the repeat's whole
  // work; nothing is drawn on since afterwards.
  template <typename F>
  void Redo(F&& put) {
    drawn_.ForEachRun(std::forward<F>(put));
    drawn_.Clear();
  }

  // A whole copy was made; none when its source cannot tell its pixels
  // apart (a live display): then nothing repeats it.
  void Copied(const std::optional<Copy>& copy);
  // The whole image was filled with `colour`.
  void Filled(QRgb colour);
  // The tiles that may hold another colour than `colour`, when the whole
  // image was last filled with it; none otherwise.
  std::optional<QRegion> DrawnSinceFill(QRgb colour) const;

 private:
  const bool partial_;
  std::optional<Copy> copy_;
  // Only while no copy has come since.
  std::optional<QRgb> fill_;
  DamageTiles drawn_;  // since copy_ or fill_ was made or redone
};

}  // namespace glasslate
