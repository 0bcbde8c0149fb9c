#include "capture/arc_measure.h"

namespace glasslate {

void DrawArcMeasureOn(Canvas&, const ArcMeasureInput&) {
  // Not drawn yet.
}

}  // namespace glasslate
