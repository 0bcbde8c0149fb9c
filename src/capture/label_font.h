// The font size of the capture measurements' labels, set for one drawing
// and put back however the drawing ends.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace glasslate {

class LabelFontSize {
 public:
  static constexpr int32_t kPoints = 8;

  explicit LabelFontSize(Canvas& canvas) : canvas_(canvas), saved_(canvas.FontSize()) {
    canvas_.SetFontSize(kPoints);
  }
  ~LabelFontSize() { canvas_.SetFontSize(saved_); }
  LabelFontSize(const LabelFontSize&) = delete;
  LabelFontSize& operator=(const LabelFontSize&) = delete;

 private:
  Canvas& canvas_;
  int32_t saved_;
};

}  // namespace glasslate
