// The window as laid out at 96 pixels per inch: its properties and the 20
// controls with their places, sizes, captions, colours and tab order; and
// that layout at another screen resolution.
#pragma once

#include <array>
#include <cstdint>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/types.h"

namespace glasslate {

struct WindowLayout {
  const char* caption;
  int32_t left, top;
  int32_t clientWidth, clientHeight;
  TColor color;
  // Pixels of exactly this colour are see-through: the gauges clear with it
  // and both shells key their window's see-through on it.
  TColor transparentColorValue;
  const char* fontFace;
  int32_t fontHeight;
};

extern const WindowLayout kWindowLayout;

struct ControlLayout {
  const char* name;
  ControlKind kind;
  const char* parent;  // nullptr: the window
  int32_t left, top, width, height;
  const char* text;  // caption or text as laid out; nullptr for none
  TColor color;      // panels only
  int tabOrder;      // -1: takes no focus
  bool visible;
  bool checked;  // radio buttons only
};

// In the order in which the window declares its controls.
extern const std::array<ControlLayout, 20> kControlLayout;

// The two tables are given at kDesignPixelsPerInch (platform/canvas.h).

// value × pixelsPerInch / 96 to the nearest integer, halves away from zero,
// as the platform's MulDiv rounds; saturated at the 32-bit range. A
// resolution that is not positive leaves the value as it is.
int32_t ScaleToResolution(int32_t value, int32_t pixelsPerInch);

// The layout on a screen of pixelsPerInch: every size, every place within
// the window and the font height scaled, so the window keeps the physical
// size it has at 96; the window's own place on the screen as laid out.
struct ScreenLayout {
  WindowLayout window;
  std::array<ControlLayout, 20> controls;

  const ControlLayout& Control(const char* name) const;
};

ScreenLayout LayoutAt(int32_t pixelsPerInch);

// The window's font at that resolution, which its controls use and every
// canvas starts with.
LogFont WindowFont(int32_t pixelsPerInch);

}  // namespace glasslate
