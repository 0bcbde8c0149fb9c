// A host without a display: recording canvases, window bounds in memory,
// errors collected, and a capture that can be made to fail.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/layout.h"
#include "platform/host.h"
#include "settings/memory_registry.h"
#include "platform/recording_canvas.h"

namespace glasslate::testing {

class FakeBitmap : public TBitmap {
 public:
  int32_t Width() const override { return width; }
  int32_t Height() const override { return height; }
  void SetWidth(int32_t w) override { width = w; }
  void SetHeight(int32_t h) override { height = h; }
  Canvas& GetCanvas() override { return canvas; }
  int32_t width = 0, height = 0;
  RecordingCanvas canvas{kDesignPixelsPerInch, WindowFont(kDesignPixelsPerInch)};
};

class FakeDisplayDevice : public DisplayDevice {
 public:
  FakeDisplayDevice(int32_t ppi, std::string readError) : ppi_(ppi), readError_(std::move(readError)) {}
  std::unique_ptr<Canvas> CreateCanvas() override { return std::make_unique<RecordingCanvas>(ppi_, WindowFont(ppi_)); }
  std::string ReadError() const override { return readError_; }

 private:
  int32_t ppi_;
  std::string readError_;
};

class FakeHost : public Host {
 public:
  int32_t PixelsPerInch() const override { return ppi; }
  int32_t DesktopWidth() const override { return desktopWidth; }
  int32_t DesktopHeight() const override { return desktopHeight; }
  int32_t Left() const override { return left; }
  int32_t Top() const override { return top; }
  int32_t Width() const override { return width; }
  int32_t Height() const override { return height; }
  void SetLeft(int32_t v) override { left = v; }
  void SetTop(int32_t v) override { top = v; }
  void SetWidth(int32_t v) override { width = v; }
  void SetHeight(int32_t v) override { height = v; }
  TBorderStyle BorderStyle() const override { return borderStyle; }
  void SetBorderStyle(TBorderStyle s) override {
    borderStyle = s;
    ++borderStyleChanges;
  }
  TWindowState WindowState() const override { return windowState; }
  void SetWindowState(TWindowState s) override { windowState = s; }
  // The bounds stay as they are: a test sees the state, not a desktop.
  void CoverDesktop() override { windowState = TWindowState::wsMaximized; }
  void SetTransparentColor(bool on) override { transparent = on; }
  void SetActiveControl(TControl& c) override { activeControl = &c; }
  void Close() override { ++closes; }
  void ReleaseMouseCapture() override { ++captureReleases; }
  Canvas& WindowCanvas() override { return windowCanvas; }
  Canvas& PaintBoxCanvas() override { return paintBoxCanvas; }
  void OverlayDrawn() override { ++overlaysDrawn; }
  std::unique_ptr<DisplayDevice> CreateDisplayDC() override {
    if (failDisplay) return nullptr;
    ++displaysOpened;
    return std::make_unique<FakeDisplayDevice>(ppi, displayReadError);
  }
  std::unique_ptr<TBitmap> CreateBitmap() override {
    if (failBitmap) return nullptr;
    auto bitmap = std::make_unique<FakeBitmap>();
    lastBitmap = bitmap.get();
    return bitmap;
  }
  void ShowError(const std::string& message) override {
    errors.push_back(message);
    if (onError) onError();
  }
  Registry& UserRegistry() override { return *userRegistry; }

  int32_t ppi = 96;
  int32_t desktopWidth = 1920, desktopHeight = 1080;
  // Outer bounds as laid out: 606 x 84 client area in a 614 x 118 frame.
  int32_t left = 278, top = 276, width = 614, height = 118;
  TBorderStyle borderStyle = TBorderStyle::bsSizeable;
  TWindowState windowState = TWindowState::wsNormal;
  bool transparent = true;
  TControl* activeControl = nullptr;
  int closes = 0, captureReleases = 0, overlaysDrawn = 0, borderStyleChanges = 0, displaysOpened = 0;
  bool failDisplay = false, failBitmap = false;
  // The display opens, but reading it fails with this reason.
  std::string displayReadError;
  FakeBitmap* lastBitmap = nullptr;
  RecordingCanvas windowCanvas{96, WindowFont(96)};
  RecordingCanvas paintBoxCanvas{96, WindowFont(96)};
  std::vector<std::string> errors;
  // Runs as each error is shown: a test sees the window as it is then.
  std::function<void()> onError;
  MemoryRegistry registry;
  // A test may put a failing or file-backed hive in its place.
  Registry* userRegistry = &registry;
};

}  // namespace glasslate::testing
