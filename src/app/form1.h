// TForm1: the one measuring window, its controls and its state record.
// Handlers are named after the control and the event; the drawing lives in
// the gauges/ and capture/ functions these methods call.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/host.h"
#include "platform/types.h"

namespace glasslate {

// Mode codes. No other value is ever stored in TForm1::Mode.
constexpr int32_t modeLine = 0;
constexpr int32_t modeCircle = 2;
constexpr int32_t modeAngle = 4;
constexpr int32_t modeMeasure = 7;
constexpr int32_t modeArc = 9;

constexpr bool IsCaptureMode(int32_t mode) { return mode == modeMeasure || mode == modeArc; }

// Virtual-key codes of the arrow keys.
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;

class TForm1 : public TObject {
 public:
  // Builds the controls from the layout and sets the state's start values.
  // The window is not shown yet; the shell runs FormShow when it shows it.
  explicit TForm1(Host& host);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Controls, in declared order.
  TPaintBox PaintBox1{"PaintBox1"};
  TPanel Panel8{"Panel8"};
  TButton Button1{"Button1"};
  TLabel Label1{"Label1"};
  TEdit Edit1{"Edit1"};
  TRadioButton RadioButton1{"RadioButton1"};
  TRadioButton RadioButton2{"RadioButton2"};
  TRadioButton RadioButton3{"RadioButton3"};
  TRadioButton RadioButton4{"RadioButton4"};
  TRadioButton RadioButton5{"RadioButton5"};
  TLabel Label2{"Label2"};
  TEdit Edit2{"Edit2"};
  TPanel Panel1{"Panel1"};
  TPanel Panel2{"Panel2"};
  TPanel Panel3{"Panel3"};
  TPanel Panel4{"Panel4"};
  TPanel Panel5{"Panel5"};
  TPanel Panel6{"Panel6"};
  TPanel Panel7{"Panel7"};
  TButton Button2{"Button2"};

  // All 20 controls in declared order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  TControl* FindControl(const std::string& name) const;

  // The window state record.
  double Scale = 0;
  double DegToRad = 0;
  double Pi = 0;
  double Offset = 0;
  bool Loading = false;
  std::unique_ptr<DisplayDevice> DisplayDC;
  std::unique_ptr<Canvas> DisplayCanvas;
  std::unique_ptr<TBitmap> Snapshot;
  int32_t SavedLeft = 0, SavedTop = 0, SavedWidth = 0, SavedHeight = 0;
  int32_t Mode = modeLine;
  TRect DesktopRect;
  TPoint FirstPoint, SecondPoint, CurrentPoint, DownPoint;
  int32_t MeasureClicks = 0;
  int32_t ArcClicks = 0;
  std::string Locale;

  // Event handlers.
  void FormShow(TObject& Sender);
  void FormPaint(TObject& Sender);
  void FormKeyDown(TObject& Sender, uint16_t& Key, TShiftState Shift);
  void FormMouseWheelUp(TObject& Sender);
  void FormMouseWheelDown(TObject& Sender);
  void FormDestroy(TObject& Sender);
  void Edit1Exit(TObject& Sender);  // runs on every change of Edit1's text (BindEvents)
  void Edit2Change(TObject& Sender);
  void RadioButton1Click(TObject& Sender);
  void Panel2Click(TObject& Sender);
  void Button1Click(TObject& Sender);
  void Button2Click(TObject& Sender);
  void PaintBox1MouseDown(TObject& Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                          int32_t Y);
  void PaintBox1Click(TObject& Sender);
  void PaintBox1MouseMove(TObject& Sender, TShiftState Shift, int32_t X, int32_t Y);

  // A key pressed while `focused` has the keyboard focus (null: the window
  // itself or the drawing area). The window's key handler hears the keys of
  // the window and of the two entry fields; keys typed into any other
  // control stay there, as the window does not preview keys.
  void KeyPressedIn(TControl* focused, uint16_t key, TShiftState shift);

  // Raw wheel rotation from the shell (120 units a notch; fine wheels send
  // less). Raises one wheel-up or wheel-down event per 120 units.
  void MouseWheel(int32_t delta);

  // Window properties the core keeps itself, so a change can run what the
  // platform runs with it (a border-style change shows the window anew).
  // An error of the show handler run there is held, not raised: the change
  // of mode that set the style completes first (RadioButton1Click).
  void SetBorderStyle(TBorderStyle style);
  TBorderStyle BorderStyle() const { return host_.BorderStyle(); }

  // Private methods in the original sense; public so tests can call them.
  void RedrawOverlay();
  void DrawRuler();
  void DrawCircleGauge();
  void DrawProtractor();
  double SnapToZero(double x) const;
  void ApplyMode();
  void FreeSnapshot();
  void DrawMeasureLine(const TPoint& From, const TPoint& To);
  void DrawArcMeasure(const TPoint& P, const TPoint& Q, const TPoint& R);

 private:
  void BuildLayout();
  void BindEvents();
  void OffsetStep(double delta);
  void StoreScale();
  // Gives up entering capture: back to the gauge, and the error says why.
  [[noreturn]] void CaptureFailed(const std::string& reason);

  Host& host_;
  std::vector<TControl*> controls_;
  int32_t wheelRemainder_ = 0;
  // Between entering a capture mode and leaving it: the window is maximised
  // over the desktop, whatever the platform reports as its state.
  bool coversDesktop_ = false;
  // The first error of a show handler run by a border-style change, until
  // the mode change it belongs to raises it.
  std::exception_ptr heldShowError_;
  // The Japanese captions are set (they are never set back).
  bool japaneseCaptions_ = false;
  // A failed store of the factor has been told, and none has succeeded since.
  bool storeFailureTold_ = false;
};

}  // namespace glasslate
