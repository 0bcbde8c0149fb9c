/*
 * Holds the window's design as two constant tables and derives from them the layout and font for a
 * given screen resolution. LayoutAt copies both tables and passes the sizes, the places of the
 * controls and the font height through ScaleToResolution; WindowFont scales the same font height
 * by the same route, so the two agree at equal resolutions. The tables themselves never change, so
 * a call does not depend on earlier ones.
 */
#include "app/layout.h"

#include <cstdint>
#include <cstring>

#include "platform/exception.h"
#include "platform/pixel.h"

namespace glasslate {

// The values are matched to WindowLayout's fields by position, so a field added or moved there
// must be moved here too. PaintBox1 below repeats the 606 x 84 client size and so fills the
// window.
const WindowLayout kWindowLayout = {
    "Glasslate", 278, 276, 606, 84, clBtnFace, clSilver, "ＭＳ Ｐゴシック", -12,
};


// clang-format off
const std::array<ControlLayout, 20> kControlLayout = {{
  {"PaintBox1",    ControlKind::PaintBox,    nullptr,  0,   0, 606, 84, nullptr,  clBtnFace, -1, true,  false},
  {"Panel8",       ControlKind::Panel,       nullptr,  0,   0, 606, 17, nullptr,  clBtnFace,  0, true,  false},
  {"Button1",      ControlKind::Button,      "Panel8", 0,   0,  33, 17, "exit",   clBtnFace,  0, false, false},
  {"Label1",       ControlKind::Label,       "Panel8", 64,  2,  25, 12, "Scall",  clBtnFace, -1, true,  false},
  {"Edit1",        ControlKind::Edit,        "Panel8", 88,  0,  33, 20, "1.025",  clBtnFace,  1, true,  false},
  {"RadioButton1", ControlKind::RadioButton, "Panel8", 128, 0,  41, 17, "Line",   clBtnFace,  2, true,  true},
  {"RadioButton2", ControlKind::RadioButton, "Panel8", 168, 0,  49, 17, "Circle", clBtnFace,  3, true,  false},
  {"RadioButton3", ControlKind::RadioButton, "Panel8", 216, 0,  57, 17, "Angle",  clBtnFace,  4, true,  false},
  {"RadioButton4", ControlKind::RadioButton, "Panel8", 272, 0,  57, 17, "Mesure", clBtnFace,  5, true,  false},
  {"RadioButton5", ControlKind::RadioButton, "Panel8", 328, 0,  41, 17, "Arc",    clBtnFace,  6, true,  false},
  {"Label2",       ControlKind::Label,       "Panel8", 376, 2,  32, 12, "Offset", clBtnFace, -1, true,  false},
  {"Edit2",        ControlKind::Edit,        "Panel8", 408, 0,  33, 20, "0",      clBtnFace,  7, true,  false},
  {"Panel1",       ControlKind::Panel,       "Panel8", 480, 0,  17, 17, nullptr,  clBlack,    8, true,  false},
  {"Panel2",       ControlKind::Panel,       "Panel8", 504, 0,  17, 17, nullptr,  clBlack,    9, true,  false},
  {"Panel3",       ControlKind::Panel,       "Panel8", 520, 0,  17, 17, nullptr,  clFuchsia, 10, true,  false},
  {"Panel4",       ControlKind::Panel,       "Panel8", 536, 0,  17, 17, nullptr,  clLime,    11, true,  false},
  {"Panel5",       ControlKind::Panel,       "Panel8", 552, 0,  17, 17, nullptr,  clAqua,    12, true,  false},
  {"Panel6",       ControlKind::Panel,       "Panel8", 568, 0,  17, 17, nullptr,  clYellow,  13, true,  false},
  {"Panel7",       ControlKind::Panel,       "Panel8", 584, 0,  17, 17, nullptr,  clWhite,   14, true,  false},
  {"Button2",      ControlKind::Button,      "Panel8", 448, 0,  33, 17, "Clear",  clBtnFace, 15, true,  false},
}};
// clang-format on

int32_t ScaleToResolution(int32_t value, int32_t pixelsPerInch) {
  if (pixelsPerInch <= 0 || pixelsPerInch == kDesignPixelsPerInch) return value;
  // At 144 pixels per inch a width of 33 gives 49.5 and becomes 50, and the font height -12
  // becomes -18, keeping its sign.
  return ClampToPixel(NearestMulDiv(value, pixelsPerInch, kDesignPixelsPerInch));
}

// Compares names exactly, case included, and throws for an unknown one instead of returning null.
// The reference points into this layout's own array, so the ScreenLayout must outlive it.
const ControlLayout& ScreenLayout::Control(const char* name) const {
  for (const ControlLayout& c : controls)
    if (std::strcmp(c.name, name) == 0) return c;
  throw Exception(std::string("no control named ") + name);
}

ScreenLayout LayoutAt(int32_t pixelsPerInch) {
  const auto scale = [pixelsPerInch](int32_t v) { return ScaleToResolution(v, pixelsPerInch); };
  // Starting from full copies carries over what is not scaled below: captions, colours, tab order,
  // flags and the window's left and top.
  ScreenLayout layout{kWindowLayout, kControlLayout};
  layout.window.clientWidth = scale(kWindowLayout.clientWidth);
  layout.window.clientHeight = scale(kWindowLayout.clientHeight);
  layout.window.fontHeight = scale(kWindowLayout.fontHeight);
  for (ControlLayout& c : layout.controls) {
    c.left = scale(c.left);
    c.top = scale(c.top);
    c.width = scale(c.width);
    c.height = scale(c.height);
  }
  return layout;
}

LogFont WindowFont(int32_t pixelsPerInch) {
  LogFont font;
  font.height = ScaleToResolution(kWindowLayout.fontHeight, pixelsPerInch);
  font.charSet = SHIFTJIS_CHARSET;
  font.faceName = kWindowLayout.fontFace;
  return font;
}

}  // namespace glasslate
