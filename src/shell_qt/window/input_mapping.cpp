/*
 * Stateless conversions that the window and its controls run on Qt events before handing them to
 * the form's models.
 */
#include "shell_qt/window/input_mapping.h"

#include <QWheelEvent>

namespace glasslate {

TShiftState ShiftStateOf(const QInputEvent& event) {
  TShiftState s = 0;
  // Modifiers other than these three, such as Meta or the keypad flag, are dropped.
  if (event.modifiers() & Qt::ShiftModifier) s |= ssShift;
  if (event.modifiers() & Qt::AltModifier) s |= ssAlt;
  if (event.modifiers() & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

TMouseButton MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    // Mouse moves land here too, since Qt gives them NoButton.
    default: return TMouseButton::mbOther;
  }
}

int32_t WheelRotation(const QWheelEvent& event) {
  const QPoint delta = event.angleDelta();
  // A delta of (120, 0) gives 120 with Alt, but 0 without it, which wheelEvent does not dispatch.
  return (event.modifiers() & Qt::AltModifier) ? delta.x() : delta.y();
}

}  // namespace glasslate
