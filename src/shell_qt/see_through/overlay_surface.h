// How the window shows the form's drawing with the desktop seen through
// its key colour: the drawing area's widget, the back buffer the form draws
// into, and the way those pixels reach the screen.
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>

#include "platform/canvas.h"

class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace glasslate {

// What a surface asks of the window it shows in.
struct OverlayHooks {
  // Runs the form's paint handler, which draws into the back buffer.
  std::function<void()> drawForm;
  // A mouse event over the drawing area.
  std::function<void(QMouseEvent*)> mouse;
  // The wheel turned over the drawing area.
  std::function<void(QWheelEvent*)> wheel;
  // The part of the window that always shows (the toolbar).
  std::function<QRect()> alwaysShown;
  // The drawing has been put on screen.
  std::function<void()> onScreen;
  // The grip in the window's corner that sizes it while it has no frame:
  // shown and taking the mouse with the toolbar; empty while there is none
  // (also when not given).
  std::function<QRect()> grip = nullptr;
};

class OverlaySurface {
 public:
  virtual ~OverlaySurface() = default;

  // The widget the paint box is shown in.
  virtual QWidget& DrawingArea() = 0;
  // Draws into the back buffer, with the client area's origin.
  virtual Canvas& BackBufferCanvas() = 0;
  // Finishes what was drawn on the canvas.
  virtual void Flush() = 0;

  // The client area is now `size`; `overDesktop`: the window covers the
  // desktop. The drawing is made again at the next paint.
  virtual void Resize(QSize size, bool overDesktop) = 0;
  // The form has drawn outside a paint: shows what changed now.
  virtual void ShowDrawnChanges() = 0;
  // Draws unless the back buffer holds the drawing already: before the
  // window is first mapped, so that it is mapped with its shape.
  virtual void DrawIfStale() = 0;

  // Colour-key see-through on or off.
  virtual void SetSeeThrough(bool on) = 0;
  // Shows the whole window until the next drawing.
  virtual void TakeOffShape() = 0;
  // The grip (OverlayHooks::grip) came, went or moved.
  virtual void GripChanged() = 0;
  // What of the window shows: empty while the whole window does.
  virtual const QRegion& SeeThroughShape() const = 0;
};

}  // namespace glasslate
