#include "gauges/protractor.h"

namespace glasslate {

double SnapToZero(double x) { return (x > -1e-6 && x < 1e-6) ? 0.0 : x; }

void DrawProtractorScale(Canvas&, const ProtractorInput&) {
  // Not drawn yet.
}

}  // namespace glasslate
