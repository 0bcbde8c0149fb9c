#include "shell_qt/x11/put_blocks.h"

#include <algorithm>

namespace glasslate {

namespace {

int64_t Area(const QRect& r) { return int64_t{r.width()} * r.height(); }

}  // namespace

std::vector<QRect> PutBlocks(const QRegion& region, int64_t requestCost) {
  std::vector<QRect> blocks;
  QRect block;  // the one being grown; empty before the first band
  // Rectangles of one band share top and bottom; bands come top to bottom.
  for (auto it = region.begin(); it != region.end();) {
    QRect span = *it;
    for (++it; it != region.end() && it->top() == span.top(); ++it) span = span.united(*it);
    if (block.isEmpty()) {
      block = span;
      continue;
    }
    // Joining saves a request and sends the pixels the two leave out.
    const QRect joined = block.united(span);
    if (Area(joined) - Area(block) - Area(span) <= requestCost) {
      block = joined;
    } else {
      blocks.push_back(block);
      block = span;
    }
  }
  if (!block.isEmpty()) blocks.push_back(block);
  return blocks;
}

}  // namespace glasslate
