// Millimetres on screen: the screen's logical resolution times the
// calibration factor.
#pragma once

#include <cstdint>

namespace glasslate {

// PixelsPerInch x (1 / 25.4) x scale, each product formed in extended
// precision and rounded to double, as every calibrated drawing uses it.
double PixelsPerMm(int32_t pixelsPerInch, double scale);

// A tick walk advancing by `step` pixels over `length` pixels ends in
// reasonable time only for a positive, finite step that is not vanishingly
// small against the length. Outside that the arms are drawn without ticks.
bool TickWalkIsBounded(long double length, double step);

}  // namespace glasslate
