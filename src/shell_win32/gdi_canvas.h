// The canvas over a GDI device context. GDI already draws by the canvas
// rules (LineTo leaves the end pixel out, R2_NOTXORPEN is not-XOR, Arc runs
// counterclockwise, FillRect leaves out the right column and bottom row,
// text ignores the raster operation), so each operation is one GDI call with
// the pen, brush and font the settings ask for.
#pragma once

#include "platform/windows/win32.h"

#include <map>

#include "platform/canvas_base.h"

namespace glasslate {

// A Windows colour for a canvas colour; system colours are looked up.
COLORREF ToColorRef(TColor color);

// The window font as laid out, for the controls and the canvases.
// A GDI font for a font description. The face goes through the ANSI call
// when the ANSI code page can spell it, and through the wide call otherwise.
// Canvas text is drawn without antialiasing: glyph edges blended with the
// see-through key colour would leave an opaque grey halo on the desktop.
enum class Smoothing { System, Off };
HFONT MakeFont(const LogFont& font, Smoothing smoothing);

// What a GDI canvas copies from: the device context of the source canvas,
// as the core hands it to CopyRect (Canvas::AsPixelSource).
class PixelSource {
 public:
  // Null while the source has none.
  virtual HDC SourceDc() const = 0;

 protected:
  ~PixelSource() = default;
};

class GdiCanvas : public CanvasBase, public PixelSource {
 public:
  // The device context is not owned; its objects are put back when the
  // canvas lets go of it.
  GdiCanvas(int32_t pixelsPerInch, HDC dc);
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  HDC Dc() const { return dc_; }
  void SetDc(HDC dc);

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  int32_t TextWidth(const std::string& text) override;
  void FillRect(const TRect& rect) override;
  void CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) override;
  PixelSource* AsPixelSource() override { return this; }
  HDC SourceDc() const override { return dc_; }
  void Refresh() override;

  FontHandle CreateFontIndirect(const LogFont& font) override;
  void DeleteFontObject(FontHandle h) override;

 private:
  void Attach(HDC dc);
  void Detach();
  void SelectPen();
  void SelectBrush();
  void SelectFont();
  HFONT ActiveHfont();

  HDC dc_ = nullptr;
  int savedState_ = 0;
  HPEN pen_ = nullptr;
  COLORREF penColor_ = 0;
  HBRUSH brush_ = nullptr;
  COLORREF brushColor_ = 0;
  HFONT ownHfont_ = nullptr;
  LogFont ownHfontFor_;
  std::map<FontHandle, HFONT> madeFonts_;
};

}  // namespace glasslate
