#include "shell_win32/see_through_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glasslate {

namespace {

struct Run {
  LONG left, right;
  bool operator==(const Run&) const = default;
};

// Adds [left, right) to the runs of a row built left to right, joining it to
// the last run when they touch.
void Append(std::vector<Run>& runs, LONG left, LONG right) {
  if (left >= right) return;
  if (!runs.empty() && runs.back().right >= left) {
    runs.back().right = std::max(runs.back().right, right);
    return;
  }
  runs.push_back({left, right});
}

// The opaque runs of window row y.
void RowRuns(LONG y, SIZE window, const RECT& client, const DrawnPixels& drawn, uint32_t keyPixel,
             const RECT& alwaysOpaque, std::vector<Run>& runs) {
  runs.clear();
  if (y < client.top || y >= client.bottom) {
    Append(runs, 0, window.cx);
    return;
  }
  Append(runs, 0, client.left);
  const LONG row = y - client.top;
  const LONG width = client.right - client.left;
  const bool inStrip = row >= alwaysOpaque.top && row < alwaysOpaque.bottom;
  const LONG stripLeft = inStrip ? std::clamp(alwaysOpaque.left, LONG{0}, width) : 0;
  const LONG stripRight = inStrip ? std::clamp(alwaysOpaque.right, stripLeft, width) : 0;
  const LONG drawnWidth = row < drawn.height ? std::min<LONG>(width, drawn.width) : 0;
  const uint32_t* pixels = drawnWidth > 0 ? drawn.bits + static_cast<size_t>(row) * drawn.width : nullptr;
  LONG x = 0;
  while (x < width) {
    const bool opaque = x >= drawnWidth || (x >= stripLeft && x < stripRight) || (pixels[x] & 0xFFFFFF) != keyPixel;
    LONG end = x + 1;
    while (end < width) {
      const bool next =
          end >= drawnWidth || (end >= stripLeft && end < stripRight) || (pixels[end] & 0xFFFFFF) != keyPixel;
      if (next != opaque) break;
      ++end;
    }
    if (opaque) Append(runs, client.left + x, client.left + end);
    x = end;
  }
  Append(runs, client.right, window.cx);
}


// The union of rectangles given band by band, top to bottom. A region
// built rectangle by rectangle costs the square of their number (Wine's
// ExtCreateRegion joins them one at a time): a detailed drawing on a large
// window has tens of thousands. Small pieces joined pairwise cost a
// logarithmic factor instead.
HRGN RegionOf(const std::vector<RECT>& rects, SIZE window) {
  constexpr size_t kPiece = 64;
  std::vector<HRGN> pieces;
  bool failed = false;
  size_t at = 0;
  do {
    const size_t count = std::min(kPiece, rects.size() - at);
    RGNDATAHEADER header{};
    header.dwSize = sizeof header;
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(count);
    header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    header.rcBound = {0, 0, window.cx, window.cy};
    std::vector<unsigned char> data(sizeof header + count * sizeof(RECT));
    std::memcpy(data.data(), &header, sizeof header);
    if (count > 0) std::memcpy(data.data() + sizeof header, rects.data() + at, count * sizeof(RECT));
    HRGN piece =
        ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
    if (piece) pieces.push_back(piece);
    else failed = true;
    at += count;
  } while (at < rects.size() && !failed);
  while (!failed && pieces.size() > 1) {
    std::vector<HRGN> joined;
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
      if (CombineRgn(pieces[i], pieces[i], pieces[i + 1], RGN_OR) == ERROR) failed = true;
      DeleteObject(pieces[i + 1]);
      joined.push_back(pieces[i]);
    }
    if (pieces.size() % 2) joined.push_back(pieces.back());
    pieces.swap(joined);
  }
  if (failed) {
    for (HRGN piece : pieces) DeleteObject(piece);
    return nullptr;
  }
  return pieces.front();
}

}  // namespace

HRGN SeeThroughRegion(SIZE window, const RECT& client, const DrawnPixels& drawn, COLORREF key,
                      const RECT& alwaysOpaque) {
  // A DIB pixel holds red in bits 16-23, a COLORREF in bits 0-7.
  const uint32_t keyPixel = (uint32_t{GetRValue(key)} << 16) | (uint32_t{GetGValue(key)} << 8) | GetBValue(key);
  // Rows with the same runs make one band of rectangles, as a region keeps
  // them: a ruler's upright arm is one rectangle, not one per row.
  std::vector<RECT> rects;
  std::vector<Run> band, row;
  LONG bandTop = 0;
  const auto closeBand = [&](LONG bottom) {
    for (const Run& r : band) rects.push_back({r.left, bandTop, r.right, bottom});
  };
  for (LONG y = 0; y < window.cy; ++y) {
    RowRuns(y, window, client, drawn, keyPixel, alwaysOpaque, row);
    if (y > 0 && row == band) continue;
    if (y > 0) closeBand(y);
    band.swap(row);
    bandTop = y;
  }
  if (window.cy > 0) closeBand(window.cy);

  return RegionOf(rects, window);
}

}  // namespace glasslate
