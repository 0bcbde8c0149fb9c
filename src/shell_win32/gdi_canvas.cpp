/*
 * Draws the canvas operations on a borrowed GDI device context, selecting pen, brush and font from
 * the base class's settings just before the operations that need them. Taking on a context saves
 * its state, and letting go restores it, so the canvas's own objects are out of it before they are
 * deleted. Those objects are cached and replaced when the setting they were made from changes.
 * Coordinates outside the chosen limits are caught first: lines and arcs are then drawn as runs
 * inside the clip box, rectangles are clamped, and text and ellipses are left out.
 */
#include "shell_win32/gdi_canvas.h"

#include <cstring>

#include "app/layout.h"
#include "platform/ellipse_raster.h"
#include "platform/windows/wide_text.h"
#include "shell_win32/gdi_limits.h"

namespace glasslate {

// A system colour holds its index in the low byte and is resolved at each call. The pen and brush
// caches compare the resolved value, so a changed system colour leads to a new object.
COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return RGB(RedOf(color), GreenOf(color), BlueOf(color));
}

namespace {

// Serves both the ANSI and the wide record. The face name is left to the caller, as its character
// type differs between them.
template <typename LOGFONTX>
void FillCommon(LOGFONTX& lf, const LogFont& f) {
  lf.lfHeight = f.height;
  lf.lfWidth = f.width;
  lf.lfEscapement = f.escapement;
  lf.lfOrientation = f.orientation;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strikeOut;
  lf.lfCharSet = f.charSet;
  lf.lfOutPrecision = f.outPrecision;
  lf.lfClipPrecision = f.clipPrecision;
  lf.lfQuality = f.quality;
  lf.lfPitchAndFamily = f.pitchAndFamily;
}

bool SameFont(const LogFont& a, const LogFont& b) {
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
         a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
         a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision &&
         a.quality == b.quality && a.pitchAndFamily == b.pitchAndFamily && a.faceName == b.faceName;
}

}  // namespace

// The ANSI record is used only if the face converts without loss and fits LF_FACESIZE bytes with
// its terminator; otherwise the conversion reports loss or returns 0, and the wide record is used.
// The caller owns the returned font and must delete it.
HFONT MakeFont(const LogFont& font, Smoothing smoothing) {
  const std::wstring face = Utf8ToWide(font.faceName);
  // The record is zero apart from the fields we set.
  LOGFONTA a;
  std::memset(&a, 0, sizeof a);
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, face.c_str(), -1, a.lfFaceName,
                                    LF_FACESIZE, nullptr, &lossy);
  const BYTE quality = smoothing == Smoothing::Off ? NONANTIALIASED_QUALITY : font.quality;
  if (n > 0 && !lossy) {
    FillCommon(a, font);
    a.lfQuality = quality;
    return CreateFontIndirectA(&a);
  }
  LOGFONTW w;
  std::memset(&w, 0, sizeof w);
  FillCommon(w, font);
  w.lfQuality = quality;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed record supplies the terminator for a
  // longer name.
  wcsncpy(w.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&w);
}

GdiCanvas::GdiCanvas(int32_t pixelsPerInch, HDC dc)
    : CanvasBase(pixelsPerInch, WindowFont(pixelsPerInch), clWindowText) {
  Attach(dc);
}

GdiCanvas::~GdiCanvas() {
  Detach();
  if (pen_) DeleteObject(pen_);
  if (brush_) DeleteObject(brush_);
  if (ownHfont_) DeleteObject(ownHfont_);
  for (auto& [handle, font] : madeFonts_) DeleteObject(font);
}

// An owner about to delete its context must pass null here first, as GdiBitmap does. Otherwise the
// canvas's destructor would later restore state on a context that is gone.
void GdiCanvas::SetDc(HDC dc) {
  Detach();
  Attach(dc);
}

void GdiCanvas::Attach(HDC dc) {
  dc_ = dc;
  // SaveDC returns 0 on failure, and Detach then skips the restore.
  if (dc_) savedState_ = SaveDC(dc_);
}

void GdiCanvas::Detach() {
  // Our pens, brushes and fonts leave the context before they can be deleted.
  if (dc_ && savedState_) RestoreDC(dc_, savedState_);
  dc_ = nullptr;
  savedState_ = 0;
}

// The new pen is selected before the old one is deleted, because GDI does not delete a pen that is
// still selected. If creation fails, the cached pen and its colour stay as they were.
void GdiCanvas::SelectPen() {
  const COLORREF color = ToColorRef(PenColor());
  if (!pen_ || color != penColor_) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    if (!pen) return;
    SelectObject(dc_, pen);
    if (pen_) DeleteObject(pen_);
    pen_ = pen;
    penColor_ = color;
  }
  SelectObject(dc_, pen_);
  SetROP2(dc_, PenMode() == TPenMode::pmNotXor ? R2_NOTXORPEN : R2_COPYPEN);
}

void GdiCanvas::SelectBrush() {
  // The null brush leaves the inside of a shape untouched; the cached solid brush is kept for
  // later.
  if (BrushStyle() == TBrushStyle::bsClear) {
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    return;
  }
  const COLORREF color = ToColorRef(BrushColor());
  if (!brush_ || color != brushColor_) {
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return;
    SelectObject(dc_, brush);
    if (brush_) DeleteObject(brush_);
    brush_ = brush;
    brushColor_ = color;
  }
  SelectObject(dc_, brush_);
}

// A font chosen by handle comes from the map. With the canvas's own font, or a handle that has no
// GDI font, one is built from the active description and kept until that changes. The result is
// null only if no own font could ever be made.
HFONT GdiCanvas::ActiveHfont() {
  if (!ActiveFontIsOwn()) {
    auto it = madeFonts_.find(GetFontHandle());
    if (it != madeFonts_.end()) return it->second;
  }
  const LogFont& own = ActiveFont();
  if (!ownHfont_ || !SameFont(own, ownHfontFor_)) {
    HFONT font = MakeFont(own, Smoothing::Off);
    if (!font) return ownHfont_;
    SelectObject(dc_, font);
    if (ownHfont_) DeleteObject(ownHfont_);
    ownHfont_ = font;
    ownHfontFor_ = own;
  }
  return ownHfont_;
}

void GdiCanvas::SelectFont() {
  if (HFONT font = ActiveHfont()) SelectObject(dc_, font);
  SetTextColor(dc_, ToColorRef(FontColor()));
  // With a solid brush, the text's background is filled in the brush colour; with a clear one,
  // what lies beneath shows through.
  SetBkColor(dc_, ToColorRef(BrushColor()));
  SetBkMode(dc_, BrushStyle() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
  // Text must not move the current position, since LineTo starts from it.
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

void GdiCanvas::MoveTo(int32_t x, int32_t y) {
  // GDI keeps the position as given; a line from a far-away one is drawn
  // from the core's walk.
  if (dc_) MoveToEx(dc_, x, y, nullptr);
}

// The start point is read back from the context, so it is whatever MoveTo or the last line left
// there. A line with an end beyond 2^26 (67108864), such as one to x = 100000000, is drawn as runs
// within the clip box.
void GdiCanvas::LineTo(int32_t x, int32_t y) {
  if (!dc_) return;
  POINT from;
  GetCurrentPositionEx(dc_, &from);
  SelectPen();
  const TPoint start{from.x, from.y}, end{x, y};
  RECT clip{0, 0, 0, 0};
  if (LineInGdiRange(start, end)) {
    MoveToEx(dc_, start.x, start.y, nullptr);
    ::LineTo(dc_, x, y);
  } else if (GetClipBox(dc_, &clip) != ERROR) {
    ForEachLineRun(start, end, {clip.left, clip.top, clip.right, clip.bottom}, [&](TPoint a, TPoint b) {
      MoveToEx(dc_, a.x, a.y, nullptr);
      ::LineTo(dc_, b.x, b.y);
    });
  }
  // Set on every path, so the next line starts at the requested end even when only the visible
  // runs were drawn.
  MoveToEx(dc_, x, y, nullptr);
}

void GdiCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    int32_t x4, int32_t y4) {
  if (!dc_) return;
  SelectPen();
  const bool inRange = InGdiRange(x1) && InGdiRange(y1) && InGdiRange(x2) && InGdiRange(y2) && InGdiRange(x3) &&
                       InGdiRange(y3) && InGdiRange(x4) && InGdiRange(y4);
  // Both tests are needed: a box from -100000 to 100000 has coordinates in range, but its width of
  // 200000 exceeds the limit of 131072, so it is drawn as runs.
  if (inRange && ArcBoxIsSafe(x1, y1, x2, y2)) {
    ::Arc(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
    return;
  }
  RECT clip{0, 0, 0, 0};
  if (GetClipBox(dc_, &clip) == ERROR) return;
  POINT position{0, 0};
  GetCurrentPositionEx(dc_, &position);
  // Each run is one line with its end pixel left out, so every pixel is
  // drawn once, also with the not-XOR pen.
  ForEachArcRun(x1, y1, x2, y2, x3, y3, x4, y4, {clip.left, clip.top, clip.right, clip.bottom},
                [&](int32_t y, int32_t from, int32_t to) {
                  // The run's last pixel is included while LineTo leaves its end out, hence the +
                  // 1: a run from 5 to 8 is drawn as a line to 9.
                  MoveToEx(dc_, from, y, nullptr);
                  ::LineTo(dc_, to + 1, y);
                });
  MoveToEx(dc_, position.x, position.y, nullptr);  // an arc leaves the position as it was
}

void GdiCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Only the small centre ring is drawn as an ellipse; a box GDI cannot
  // handle safely is left out.
  if (!dc_ || !ArcBoxIsSafe(x1, y1, x2, y2) || !InGdiRange(x1) || !InGdiRange(y1) || !InGdiRange(x2) ||
      !InGdiRange(y2))
    return;
  SelectPen();
  SelectBrush();
  ::Ellipse(dc_, x1, y1, x2, y2);
}

void GdiCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (!dc_ || !InGdiRange(x) || !InGdiRange(y)) return;
  SelectFont();
  const std::wstring wide = Utf8ToWide(text);
  TextOutW(dc_, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

// Selects the same font as TextOut, so the measured width matches what is drawn; without a context
// the width is 0.
int32_t GdiCanvas::TextWidth(const std::string& text) {
  if (!dc_) return 0;
  SelectFont();
  const std::wstring wide = Utf8ToWide(text);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

void GdiCanvas::FillRect(const TRect& rect) {
  if (!dc_ || BrushStyle() == TBrushStyle::bsClear) return;
  SelectBrush();
  // An edge saturated at 2147483647 becomes 67108864, still far off any screen.
  const TRect r = ClampToGdiRange(rect);
  const RECT area{r.left, r.top, r.right, r.bottom};
  ::FillRect(dc_, &area, brush_);
}

void GdiCanvas::CopyRect(const TRect& dest, Canvas& source, const TRect& sourceRect) {
  const PixelSource* pixels = source.AsPixelSource();
  // A source without a device context, such as a canvas that has let go of its own, makes the copy
  // do nothing.
  const HDC sourceDc = pixels ? pixels->SourceDc() : nullptr;
  if (!dc_ || !sourceDc) return;
  const TRect d = ClampToGdiRange(dest);
  const TRect s = ClampToGdiRange(sourceRect);
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw == sw && dh == sh) {
    BitBlt(dc_, d.left, d.top, dw, dh, sourceDc, s.left, s.top, SRCCOPY);
  } else {
    // This mode drops surplus rows and columns instead of combining them, so a shrunken picture
    // holds only colours found in the source.
    SetStretchBltMode(dc_, COLORONCOLOR);
    StretchBlt(dc_, d.left, d.top, dw, dh, sourceDc, s.left, s.top, sw, sh, SRCCOPY);
  }
}

void GdiCanvas::Refresh() {
  // Stock objects take the place of ours; the next operation selects them
  // afresh from the settings.
  if (!dc_) return;
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
}

// The base class issues the handle and the GDI font is filed under it. If GDI cannot make the
// font, the handle is still returned and ActiveHfont falls back to the active description.
FontHandle GdiCanvas::CreateFontIndirect(const LogFont& font) {
  const FontHandle h = CanvasBase::CreateFontIndirect(font);
  if (HFONT made = MakeFont(font, Smoothing::Off)) madeFonts_[h] = made;
  return h;
}

void GdiCanvas::DeleteFontObject(FontHandle h) {
  auto it = madeFonts_.find(h);
  if (it != madeFonts_.end()) {
    // A font still selected is not deleted by GDI: take it out first.
    if (dc_ && GetCurrentObject(dc_, OBJ_FONT) == it->second) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    DeleteObject(it->second);
    madeFonts_.erase(it);
  }
  // Done for every handle, including one that never got a GDI font.
  CanvasBase::DeleteFontObject(h);
}

}  // namespace glasslate
