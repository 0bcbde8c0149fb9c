// What the window needs from the platform it runs on. The Qt shell, the
// Win32 shell and the tests' fake host implement it.
#pragma once

#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/registry.h"

namespace glasslate {

enum class TBorderStyle { bsNone, bsSizeable };
enum class TWindowState { wsNormal, wsMaximized };

// An image with a canvas of its own, in the display's pixel format.
class TBitmap {
 public:
  virtual ~TBitmap() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual void SetHeight(int32_t height) = 0;
  virtual Canvas& GetCanvas() = 0;
};

// A device context of the whole display, from which the desktop is copied.
class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;
  // A canvas over the display, bound to this device: it goes before the
  // device does. Null when it cannot be made.
  virtual std::unique_ptr<Canvas> CreateCanvas() = 0;
  // Why the desktop could not be read, in words for the user; empty while
  // every copy from this device has given the desktop's pixels.
  virtual std::string ReadError() const { return {}; }
};

class Host {
 public:
  virtual ~Host() = default;

  // The screen, as read once when the program started.
  virtual int32_t PixelsPerInch() const = 0;
  // The whole desktop, all monitors together.
  virtual int32_t DesktopWidth() const = 0;
  virtual int32_t DesktopHeight() const = 0;

  // The window's outer bounds in screen pixels.
  virtual int32_t Left() const = 0;
  virtual int32_t Top() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetLeft(int32_t left) = 0;
  virtual void SetTop(int32_t top) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual void SetHeight(int32_t height) = 0;

  // Rebuilds the native window with the new border style. The window's
  // show handler is run again by the core, not by the host.
  virtual TBorderStyle BorderStyle() const = 0;
  virtual void SetBorderStyle(TBorderStyle style) = 0;
  // Maximised by the user or not, as the platform has it. wsNormal gives
  // back a maximised window, or one covering the desktop, its frame's
  // former state; the core then sets its bounds.
  virtual TWindowState WindowState() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // What maximised means for the capture window: frameless, over the whole
  // desktop from its top-left, so each pixel of the desktop picture lies
  // where it was copied from.
  virtual void CoverDesktop() = 0;
  // Colour-key see-through on or off: pixels of the layout's transparent
  // colour show what lies beneath.
  virtual void SetTransparentColor(bool on) = 0;

  virtual void SetActiveControl(TControl& control) = 0;
  virtual void Close() = 0;
  virtual void ReleaseMouseCapture() = 0;

  // The window's own canvas and the drawing area's canvas, both with the
  // client area's origin. A shell whose window and drawing area share one
  // surface returns the same canvas for both.
  virtual Canvas& WindowCanvas() = 0;
  virtual Canvas& PaintBoxCanvas() = 0;
  // The drawing area's pixels have changed outside a paint: show them now.
  virtual void OverlayDrawn() = 0;

  // The display device; null when the display cannot be opened.
  virtual std::unique_ptr<DisplayDevice> CreateDisplayDC() = 0;
  // An empty bitmap; null when it cannot be made.
  virtual std::unique_ptr<TBitmap> CreateBitmap() = 0;

  // The application's standard error display: a message box with the text.
  virtual void ShowError(const std::string& message) = 0;

  // The current user's registry hive, where the settings are stored.
  virtual Registry& UserRegistry() = 0;
};

}  // namespace glasslate
