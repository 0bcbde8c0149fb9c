#include "capture/measure_line.h"

namespace glasslate {

void DrawMeasureLineOn(Canvas&, const MeasureLineInput&) {
  // Not drawn yet.
}

}  // namespace glasslate
