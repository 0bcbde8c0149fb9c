// A canvas that draws nothing and records every drawing call together with
// the settings in force at that moment, so tests can compare a drawing
// against documented coordinates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/canvas_base.h"

namespace glasslate {

enum class DrawOp { MoveTo, LineTo, Arc, Ellipse, TextOut, FillRect, CopyRect, Refresh };

struct DrawCall {
  DrawOp op;
  std::array<int32_t, 8> args{};  // coordinates in the order of the call
  std::string text;               // TextOut only
  TColor penColor;
  TPenMode penMode;
  TColor brushColor;
  TBrushStyle brushStyle;
  int32_t fontSize;
  int32_t fontHeight;
  TColor fontColor;
  int32_t escapement;  // of the font in use; 0 for the canvas's own font
  std::string ToString() const;
};

class RecordingCanvas : public CanvasBase {
 public:
  // `ownFont`: the canvas's own font, as a shell's canvas starts with the
  // window font (WindowFont in app/layout.h) at its resolution.
  RecordingCanvas(int32_t pixelsPerInch, const LogFont& ownFont);

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  // A fixed advance per character, a quarter of the font's pixel height
  // plus one, so widths differ by font size and stay predictable in tests.
  int32_t TextWidth(const std::string& text) override;
  void FillRect(const TRect& rect) override;
  void CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) override;
  void Refresh() override;

  const std::vector<DrawCall>& Calls() const { return calls_; }
  std::vector<DrawCall> CallsOf(DrawOp op) const;
  void Clear() { calls_.clear(); }
  // Fonts made and not yet deleted.
  int LiveFontObjects() const { return liveFonts_; }

  FontHandle CreateFontIndirect(const LogFont& font) override;
  void DeleteFontObject(FontHandle h) override;

 private:
  void Record(DrawOp op, std::initializer_list<int32_t> args, std::string text = {});
  std::vector<DrawCall> calls_;
  int liveFonts_ = 0;
};

}  // namespace glasslate
