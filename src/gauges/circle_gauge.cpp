#include "gauges/circle_gauge.h"

namespace glasslate {

void DrawCircleRow(Canvas&, const CircleGaugeInput&) {
  // Not drawn yet.
}

}  // namespace glasslate
