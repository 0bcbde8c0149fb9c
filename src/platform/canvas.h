// The drawing surface every instrument draws on. Each shell implements it
// with these exact rules; RecordingCanvas records the calls for tests.
//
// - LineTo draws from the current position up to, not including, (x, y).
// - Not-XOR pen mode turns each covered pixel into ~(pixel ^ pen), so a
//   figure drawn twice restores the picture.
// - Arc draws the outline of the ellipse inscribed in (x1,y1)-(x2,y2),
//   counterclockwise on screen from the ray through (x3,y3) to the ray
//   through (x4,y4); coinciding rays draw the whole ellipse. No fill.
// - Ellipse draws the outline with the pen and fills with the brush unless
//   the brush style is clear.
// - TextOut puts the top-left of the first cell at (x, y), turns with a
//   rotated font about that point, paints the cell background under a solid
//   brush and ignores the pen mode. TextWidth measures unrotated text.
// - FillRect leaves out the right column and the bottom row.
// - CopyRect copies pixels, scaling when the rectangles differ; pen mode and
//   brush have no effect on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace glasslate {

enum class TPenMode { pmCopy, pmNotXor };
enum class TBrushStyle { bsSolid, bsClear };

// A font made from a description, as a LOGFONT record describes one.
struct LogFont {
  int32_t height = 0;  // pixels; negative: character height, positive: cell height
  int32_t width = 0;
  int32_t escapement = 0;   // tenths of a degree, counterclockwise
  int32_t orientation = 0;  // tenths of a degree
  int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // UTF-8
};

constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t PROOF_QUALITY = 2;

// A canvas's pixels as the shell that made it reads them for CopyRect. Each
// shell defines it for its own canvases; the core only hands it on, from
// the source canvas to the one that copies.
class PixelSource;

// Opaque font handle. Each canvas hands out a handle for its own font and
// for every font made through CreateFontIndirect.
using FontHandle = uintptr_t;

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   int32_t x4, int32_t y4) = 0;
  virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;  // UTF-8
  virtual int32_t TextWidth(const std::string& text) = 0;
  virtual void FillRect(const TRect& rect) = 0;
  virtual void CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) = 0;
  // What CopyRect reads when this canvas is the source; null for a canvas
  // whose pixels no canvas can copy (a recording).
  virtual PixelSource* AsPixelSource() { return nullptr; }
  // Lets go of the font, pen and brush in use so the next operation takes
  // them afresh from the settings.
  virtual void Refresh() = 0;

  virtual TColor PenColor() const = 0;
  virtual void SetPenColor(TColor c) = 0;
  virtual TPenMode PenMode() const = 0;
  virtual void SetPenMode(TPenMode m) = 0;
  virtual TColor BrushColor() const = 0;
  virtual void SetBrushColor(TColor c) = 0;
  virtual TBrushStyle BrushStyle() const = 0;
  virtual void SetBrushStyle(TBrushStyle s) = 0;

  // Font size in points and height in pixels are two views of one value:
  // height = -MulDiv(size, PixelsPerInch, 72).
  virtual int32_t FontSize() const = 0;
  virtual void SetFontSize(int32_t points) = 0;
  virtual int32_t FontHeight() const = 0;
  virtual void SetFontHeight(int32_t pixels) = 0;
  virtual TColor FontColor() const = 0;
  virtual void SetFontColor(TColor c) = 0;
  virtual FontHandle GetFontHandle() const = 0;
  virtual void SetFontHandle(FontHandle h) = 0;

  // Font objects made elsewhere and put in place through SetFontHandle.
  virtual FontHandle CreateFontIndirect(const LogFont& font) = 0;
  virtual void DeleteFontObject(FontHandle h) = 0;
};

// The platform's standard logical resolution: the window's layout is given
// at it, and a screen or picture that reports no resolution of its own has
// it.
inline constexpr int32_t kDesignPixelsPerInch = 96;

// MulDiv as the platform has it: a * b / c rounded to nearest, halves away
// from zero. Used for the point/pixel relation of font sizes.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace glasslate
