/*
 * Renders a line edit off screen under ToolbarStyle and reads its pixels back, then compares a
 * radio button's size hint with that of one in the platform's style.
 */
#include "shell_qt/window/toolbar_style.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

namespace glasslate {
namespace {

constexpr QRgb kBorder = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  // Black is neither border nor field colour, so a pixel left unpainted fails the checks.
  image.fill(Qt::black);
  widget.render(&image);
  return image;
}

TEST(ToolbarStyleTest, EntryFieldIsAOnePixelGreyLineAroundWhite) {
  // setStyle takes no ownership; declared first, the style outlives the field.
  ToolbarStyle style(96);
  QLineEdit field;
  field.setStyle(&style);
  field.resize(40, 20);
  const QImage image = Render(field);
  for (const QPoint p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19), QPoint(20, 0), QPoint(0, 10)})
    EXPECT_EQ(image.pixel(p), kBorder) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(1, 1), QPoint(38, 18), QPoint(20, 1), QPoint(38, 10)})
    EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();
  // The text starts right inside the line: no padding beyond the field's
  // own small margin.
  field.setText("8888");
  const QImage text = Render(field);
  int firstInk = -1;
  // Columns go left to right inside the line; the break ends only the inner loop, and firstInk
  // ends the outer one. Without ink it stays -1 and fails below.
  for (int x = 1; x < 39 && firstInk < 0; ++x)
    for (int y = 1; y < 19; ++y)
      if (text.pixel(x, y) != kWhite) {
        firstInk = x;
        break;
      }
  EXPECT_GE(firstInk, 1);
  EXPECT_LE(firstInk, 5);
}

TEST(ToolbarStyleTest, RadioButtonCaptionSitsTwoPixelsFromItsMark) {
  ToolbarStyle style(96);
  QRadioButton tight("x"), platform("x");
  // The other button keeps the default style: were its spacing 6, this one must be 4 narrower.
  tight.setStyle(&style);
  // Only the gap between mark and caption differs from the platform look.
  EXPECT_EQ(platform.sizeHint().width() - tight.sizeHint().width(),
            platform.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) - 2);
}

}  // namespace
}  // namespace glasslate
