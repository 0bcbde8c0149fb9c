// The toolbar's look, tight as laid out: entry fields framed by a plain
// 1-pixel grey line on white with no padding, radio buttons with 2 pixels
// (at 96 pixels per inch, scaled with the screen) between mark and caption;
// the platform style's marks already follow the screen's resolution. A proxy over the platform style rather than a
// style sheet: a sheet makes every widget's polish and paint take the
// sheet's slower path, which the start-up pays for each control.
#pragma once

#include <QProxyStyle>
#include <cstdint>

namespace glasslate {

class ToolbarStyle : public QProxyStyle {
 public:
  explicit ToolbarStyle(int32_t pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  int32_t pixelsPerInch_;
};

}  // namespace glasslate
