// The restore cache says a copy or fill repeats the last whole one only
// when every term is the same, hands back exactly the tiles drawn on since,
// and forgets a copy at a fill and a fill at a copy.
#include "shell_qt/canvas/restore_cache.h"

#include <gtest/gtest.h>

#include <QRect>
#include <optional>
#include <vector>

#include "shell_qt/canvas/pixel_source.h"

namespace glasslate {
namespace {

class NoPixels : public PixelSource {
 public:
  QImage PixelsOf(const TRect&) override { return {}; }
};

constexpr int kWidth = 100, kHeight = 50;
constexpr QRgb kKey = 0xFFC0C0C0;

// A copy of the whole picture onto the whole image.
RestoreCache::Copy WholeCopy(const PixelSource& source, uint64_t stamp) {
  return {&source, stamp, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}};
}

// A cache for a new image that has just made `copy`.
RestoreCache CacheAfter(Restore restore, const RestoreCache::Copy& copy) {
  RestoreCache cache(restore);
  cache.Reset(kWidth, kHeight);
  cache.Copied(copy);
  return cache;
}

std::vector<QRect> Redone(RestoreCache& cache) {
  std::vector<QRect> runs;
  cache.Redo([&](const QRect& run) { runs.push_back(run); });
  return runs;
}

TEST(RestoreCacheTest, OnlyTheSameCopyInEveryTermRepeats) {
  NoPixels picture, other;
  const RestoreCache::Copy made = WholeCopy(picture, 7);
  struct Case {
    const char* what;
    RestoreCache::Copy copy;
    bool repeats;
  };
  const Case cases[] = {
      {"the same copy", made, true},
      {"another source", {&other, 7, made.sourceRect, made.destRect}, false},
      {"the source changed", {&picture, 8, made.sourceRect, made.destRect}, false},
      {"another part of the source", {&picture, 7, {1, 0, kWidth + 1, kHeight}, made.destRect}, false},
      {"another place", {&picture, 7, made.sourceRect, {0, 1, kWidth, kHeight + 1}}, false},
  };
  for (const Case& c : cases) {
    const RestoreCache cache = CacheAfter(Restore::kPartial, made);
    EXPECT_EQ(cache.Repeats(c.copy), c.repeats) << c.what;
    EXPECT_FALSE(cache.RepeatsFill(kKey)) << c.what;
  }
}

TEST(RestoreCacheTest, ARedoHandsBackTheTilesDrawnOnSinceOnce) {
  NoPixels picture;
  RestoreCache cache = CacheAfter(Restore::kPartial, WholeCopy(picture, 1));
  cache.MarkPixel(17, 3);
  cache.Mark(QRect(40, 20, 30, 1));
  cache.MarkPixel(kWidth, 0);  // off the image: nothing
  const std::vector<QRect> want = {QRect(16, 0, 16, 16), QRect(32, 16, 48, 16)};
  EXPECT_EQ(Redone(cache), want);
  EXPECT_TRUE(Redone(cache).empty()) << "a second redo finds nothing drawn on since the first";
}

TEST(RestoreCacheTest, AFillForgetsTheCopyAndACopyTheFill) {
  NoPixels picture;
  const RestoreCache::Copy made = WholeCopy(picture, 1);
  RestoreCache cache = CacheAfter(Restore::kPartial, made);
  cache.MarkPixel(5, 5);
  cache.Filled(kKey);
  EXPECT_FALSE(cache.Repeats(made));
  EXPECT_TRUE(cache.RepeatsFill(kKey));
  EXPECT_FALSE(cache.RepeatsFill(0xFF000000));
  EXPECT_EQ(cache.DrawnSinceFill(kKey), QRegion()) << "the fill covered what was drawn before it";
  cache.MarkPixel(60, 40);
  EXPECT_EQ(cache.DrawnSinceFill(kKey), QRegion(QRect(48, 32, 16, 16)));
  EXPECT_EQ(cache.DrawnSinceFill(0xFF000000), std::nullopt);

  cache.Copied(std::nullopt);  // from a source that cannot tell its pixels apart
  EXPECT_FALSE(cache.Repeats(made));
  EXPECT_FALSE(cache.RepeatsFill(kKey));
  EXPECT_EQ(cache.DrawnSinceFill(kKey), std::nullopt);

  cache.Filled(kKey);
  cache.Reset(kWidth, kHeight);
  EXPECT_FALSE(cache.RepeatsFill(kKey)) << "a new image holds no fill";
}

TEST(RestoreCacheTest, AFullRestoreNeverRepeatsButStillTellsWhatWasDrawnSinceAFill) {
  NoPixels picture;
  const RestoreCache::Copy made = WholeCopy(picture, 1);
  RestoreCache cache = CacheAfter(Restore::kFull, made);
  EXPECT_FALSE(cache.Repeats(made));
  cache.Filled(kKey);
  EXPECT_FALSE(cache.RepeatsFill(kKey));
  cache.MarkPixel(1, 1);
  EXPECT_EQ(cache.DrawnSinceFill(kKey), QRegion(QRect(0, 0, 16, 16)));
}

}  // namespace
}  // namespace glasslate
