// The settings half of a canvas (pen, brush, font and font objects), shared
// by every canvas implementation so that each one only has to draw.
#pragma once

#include <map>

#include "platform/canvas.h"

namespace glasslate {

class CanvasBase : public Canvas {
 public:
  // pixelsPerInch relates font sizes in points to heights in pixels;
  // ownFont is the canvas's own font (its height, face and charset).
  CanvasBase(int32_t pixelsPerInch, LogFont ownFont, TColor fontColor);

  void Refresh() override {}

  TColor PenColor() const override { return penColor_; }
  void SetPenColor(TColor c) override { penColor_ = c; }
  TPenMode PenMode() const override { return penMode_; }
  void SetPenMode(TPenMode m) override { penMode_ = m; }
  TColor BrushColor() const override { return brushColor_; }
  void SetBrushColor(TColor c) override { brushColor_ = c; }
  TBrushStyle BrushStyle() const override { return brushStyle_; }
  void SetBrushStyle(TBrushStyle s) override { brushStyle_ = s; }

  int32_t FontSize() const override;
  void SetFontSize(int32_t points) override;
  int32_t FontHeight() const override;
  void SetFontHeight(int32_t pixels) override;
  TColor FontColor() const override { return fontColor_; }
  void SetFontColor(TColor c) override { fontColor_ = c; }
  FontHandle GetFontHandle() const override { return activeFont_; }
  void SetFontHandle(FontHandle h) override;

  FontHandle CreateFontIndirect(const LogFont& font) override;
  void DeleteFontObject(FontHandle h) override;

  int32_t PixelsPerInch() const { return pixelsPerInch_; }

 protected:
  // The font text is drawn with now: the own font, or a font object put in
  // place through SetFontHandle.
  const LogFont& ActiveFont() const;
  bool ActiveFontIsOwn() const { return activeFont_ == kOwnFontHandle; }

 private:
  static constexpr FontHandle kOwnFontHandle = 1;

  int32_t pixelsPerInch_;
  LogFont ownFont_;
  TColor penColor_ = clBlack;
  TPenMode penMode_ = TPenMode::pmCopy;
  TColor brushColor_ = clWhite;
  TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
  TColor fontColor_;
  FontHandle activeFont_ = kOwnFontHandle;
  FontHandle nextFont_ = kOwnFontHandle + 1;
  std::map<FontHandle, LogFont> fonts_;
};

}  // namespace glasslate
