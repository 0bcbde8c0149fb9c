// The one conversion from a real coordinate or length to a pixel value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace glasslate {

// Truncates toward zero. Values beyond the 32-bit range saturate and NaN
// gives 0: converting an out-of-range real to int is undefined behaviour,
// and absurd offsets or nearly collinear points do produce such reals.
inline int32_t TruncToPixel(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kMax = std::numeric_limits<int32_t>::max();
  constexpr long double kMin = std::numeric_limits<int32_t>::min();
  if (v >= kMax) return std::numeric_limits<int32_t>::max();
  if (v <= kMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace glasslate

namespace glasslate {

// Integer offsets applied to pixel values (label placement, window moves)
// saturate the same way instead of overflowing.
inline int32_t ClampToPixel(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

inline int32_t PixelAdd(int32_t a, int64_t b) { return ClampToPixel(static_cast<int64_t>(a) + b); }

// a × b / c to the nearest integer, halves away from zero, as the platform's
// MulDiv rounds; exact in 64 bits for any 32-bit a and b. c must not be 0.
inline int64_t NearestMulDiv(int32_t a, int32_t b, int32_t c) {
  const int64_t num = static_cast<int64_t>(a) * b;
  const int64_t q = num / c;
  const int64_t r = num % c;
  const bool awayFromZero = 2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t{c} : int64_t{c});
  return awayFromZero ? q + (((num < 0) != (c < 0)) ? -1 : 1) : q;
}

}  // namespace glasslate
