/*
 * Resolves which font is in use: the canvas's own, or an object made here and looked up by handle.
 * Only the pixel height is stored; point sizes are converted to and from it through MulDiv.
 */
#include "platform/canvas_base.h"

#include <cstdint>
#include <utility>

#include "platform/pixel.h"

namespace glasslate {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t q = NearestMulDiv(a, b, c);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

CanvasBase::CanvasBase(int32_t pixelsPerInch, LogFont ownFont, TColor fontColor)
    : pixelsPerInch_(pixelsPerInch > 0 ? pixelsPerInch : kDesignPixelsPerInch),
      ownFont_(std::move(ownFont)),
      fontColor_(fontColor) {}

int32_t CanvasBase::FontSize() const { return -MulDiv(FontHeight(), 72, pixelsPerInch_); }

// At 96 pixels per inch, 8 points give 8 * 96 / 72 = 10.67, stored as -11; FontSize then turns 11
// * 72 / 96 = 8.25 back into 8.
void CanvasBase::SetFontSize(int32_t points) {
  SetFontHeight(-MulDiv(points, pixelsPerInch_, 72));
}

int32_t CanvasBase::FontHeight() const { return ActiveFont().height; }

void CanvasBase::SetFontHeight(int32_t pixels) {
  // Changing a property of the font makes the canvas use its own font again,
  // now with the properties of the font that was in use.
  if (!ActiveFontIsOwn()) ownFont_ = ActiveFont();
  ownFont_.height = pixels;
  activeFont_ = kOwnFontHandle;
}

void CanvasBase::SetFontHandle(FontHandle h) {
  // An unknown handle is ignored and the current font stays in use.
  if (h == kOwnFontHandle || fonts_.count(h) != 0) activeFont_ = h;
}

FontHandle CanvasBase::CreateFontIndirect(const LogFont& font) {
  const FontHandle h = nextFont_++;
  fonts_.emplace(h, font);
  return h;
}

void CanvasBase::DeleteFontObject(FontHandle h) {
  // Deleting the font in use falls back to the own font, so activeFont_ is not left naming an
  // erased entry.
  if (h == activeFont_) activeFont_ = kOwnFontHandle;
  fonts_.erase(h);
}

const LogFont& CanvasBase::ActiveFont() const {
  if (activeFont_ != kOwnFontHandle) {
    auto it = fonts_.find(activeFont_);
    if (it != fonts_.end()) return it->second;
  }
  return ownFont_;
}

}  // namespace glasslate
