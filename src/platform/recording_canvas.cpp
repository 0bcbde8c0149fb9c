/*
 * Keeps drawing calls as records instead of making pixels. Each drawing method hands its
 * coordinates to Record, which adds the pen, brush and font settings the base canvas reports at
 * that moment and appends the result to one list in call order. That list can then be filtered by
 * operation or turned into text. Measuring text leaves no record, and making or deleting a font
 * moves a counter before the base class does the work.
 */
#include "platform/recording_canvas.h"

#include <cstdlib>
#include <sstream>

namespace glasslate {

namespace {
const char* OpName(DrawOp op) {
  switch (op) {
    case DrawOp::MoveTo: return "MoveTo";
    case DrawOp::LineTo: return "LineTo";
    case DrawOp::Arc: return "Arc";
    case DrawOp::Ellipse: return "Ellipse";
    case DrawOp::TextOut: return "TextOut";
    case DrawOp::FillRect: return "FillRect";
    case DrawOp::CopyRect: return "CopyRect";
    case DrawOp::Refresh: return "Refresh";
  }
  return "?";
}

// How many leading entries of the fixed eight-element argument array an operation fills; the rest
// stay zero and are left out of the text form.
int ArgCount(DrawOp op) {
  switch (op) {
    case DrawOp::MoveTo:
    case DrawOp::LineTo:
    case DrawOp::TextOut: return 2;
    case DrawOp::Ellipse:
    case DrawOp::FillRect: return 4;
    case DrawOp::Arc:
    case DrawOp::CopyRect: return 8;
    case DrawOp::Refresh: return 0;
  }
  return 0;
}
}  // namespace

std::string DrawCall::ToString() const {
  std::ostringstream out;
  out << OpName(op) << '(';
  for (int i = 0; i < ArgCount(op); ++i) out << (i ? "," : "") << args[static_cast<size_t>(i)];
  if (op == DrawOp::TextOut) out << ",\"" << text << '"';
  out << ')';
  return out.str();
}

RecordingCanvas::RecordingCanvas(int32_t pixelsPerInch, const LogFont& ownFont)
    : CanvasBase(pixelsPerInch, ownFont, clWindowText) {}

void RecordingCanvas::Record(DrawOp op, std::initializer_list<int32_t> args, std::string text) {
  // The initialisers follow the field order of DrawCall, so a field added or moved there must be
  // matched here.
  DrawCall call{op, {}, std::move(text), PenColor(), PenMode(), BrushColor(), BrushStyle(),
                FontSize(), FontHeight(), FontColor(), ActiveFont().escapement};
  size_t i = 0;
  // There is no bounds check: a caller may pass at most eight values.
  for (int32_t a : args) call.args[i++] = a;
  calls_.push_back(std::move(call));
}

void RecordingCanvas::MoveTo(int32_t x, int32_t y) { Record(DrawOp::MoveTo, {x, y}); }
void RecordingCanvas::LineTo(int32_t x, int32_t y) { Record(DrawOp::LineTo, {x, y}); }
void RecordingCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                          int32_t x4, int32_t y4) {
  Record(DrawOp::Arc, {x1, y1, x2, y2, x3, y3, x4, y4});
}
void RecordingCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Record(DrawOp::Ellipse, {x1, y1, x2, y2});
}
void RecordingCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Record(DrawOp::TextOut, {x, y}, text);
}

int32_t RecordingCanvas::TextWidth(const std::string& text) {
  int32_t chars = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;  // count UTF-8 code points
  // The height may be negative, hence the absolute value. At height -12 a character is 12 / 4 + 1
  // = 4 wide, so "abc" gives 12.
  return chars * (std::abs(FontHeight()) / 4 + 1);
}

void RecordingCanvas::FillRect(const TRect& r) {
  Record(DrawOp::FillRect, {r.left, r.top, r.right, r.bottom});
}
void RecordingCanvas::CopyRect(const TRect& d, Canvas&, const TRect& s) {
  Record(DrawOp::CopyRect, {d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom});
}
void RecordingCanvas::Refresh() { Record(DrawOp::Refresh, {}); }

std::vector<DrawCall> RecordingCanvas::CallsOf(DrawOp op) const {
  std::vector<DrawCall> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

FontHandle RecordingCanvas::CreateFontIndirect(const LogFont& font) {
  ++liveFonts_;
  return CanvasBase::CreateFontIndirect(font);
}
void RecordingCanvas::DeleteFontObject(FontHandle h) {
  --liveFonts_;
  CanvasBase::DeleteFontObject(h);
}

}  // namespace glasslate
