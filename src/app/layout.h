// The window as laid out at 96 pixels per inch: its properties and the 20
// controls with their places, sizes, captions, colours and tab order.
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

// The window's font, which its controls use and every canvas starts with.
LogFont WindowFont();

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

}  // namespace glasslate
