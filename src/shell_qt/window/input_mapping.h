// Qt's input in the core's terms: the modifier set, the mouse button, and
// the wheel rotation that steps the offset.
#pragma once

#include <Qt>
#include <cstdint>

#include "platform/controls.h"

class QInputEvent;
class QWheelEvent;

namespace glasslate {

TShiftState ShiftStateOf(const QInputEvent& event);
// Back, forward and the further buttons are mbOther: they never click.
TMouseButton MouseButtonOf(Qt::MouseButton button);
// The turn of the ordinary wheel, 120 units a notch. Qt reports that turn
// as horizontal while Alt is held (on X11 it swaps the axes), so with Alt
// it is read from x; a sideways scroll without Alt is no turn.
int32_t WheelRotation(const QWheelEvent& event);

}  // namespace glasslate
