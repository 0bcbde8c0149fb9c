#include "gauges/calibration.h"

#include <cmath>

namespace glasslate {

namespace {
// 1 / 25.4 in extended precision, the divisor being the double nearest 25.4.
constexpr long double kInchPerMm = 0.039370078740157482516L;
// Far more ticks than any screen can show (a 32767-pixel arm at one tick
// per pixel is 33 thousand).
constexpr long double kMaxTicks = 1.0e6L;
}  // namespace

double PixelsPerMm(int32_t pixelsPerInch, double scale) {
  const double perMmAtScale1 = static_cast<double>(static_cast<long double>(pixelsPerInch) * kInchPerMm);
  return static_cast<double>(static_cast<long double>(perMmAtScale1) * scale);
}

bool TickWalkIsBounded(long double length, double step) {
  if (!(step > 0) || !std::isfinite(step)) return false;
  if (!(length > 0)) return true;  // no tick is walked at all, or only the first
  return length / step <= kMaxTicks;
}

}  // namespace glasslate
