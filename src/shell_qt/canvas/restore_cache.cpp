/*
 * Keeps at most one of the whole copy and the whole fill, restarting the drawn tiles with each.
 */
#include "shell_qt/canvas/restore_cache.h"

namespace glasslate {

void RestoreCache::Reset(int width, int height) {
  copy_.reset();
  fill_.reset();
  drawn_.Reset(width, height);
}

void RestoreCache::Copied(const std::optional<Copy>& copy) {
  copy_ = copy;
  fill_.reset();
  drawn_.Clear();
}

void RestoreCache::Filled(QRgb colour) {
  copy_.reset();
  fill_ = colour;
  drawn_.Clear();
}

std::optional<QRegion> RestoreCache::DrawnSinceFill(QRgb colour) const {
  // An empty fill_ equals no colour, so this gives none after a copy.
  if (fill_ != colour) return std::nullopt;
  return drawn_.Region();
}

}  // namespace glasslate
