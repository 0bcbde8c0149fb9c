// The form's controls as native Qt widgets, one per control model. User
// input goes into the models (typing into TEdit::SetText, a radio button
// checked into TRadioButton::SetChecked, a click into Click); each model's
// Changed callback shows here what code changed.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <map>

#include "app/form1.h"

class QKeyEvent;

namespace glasslate {

class NativeControls : public QObject {
 public:
  // Runs a call into the core the way the message loop does.
  using Dispatch = std::function<void(const std::function<void()>&)>;
  // A key pressed in a control: the control and the key event.
  using KeyDown = std::function<void(TControl& focused, QKeyEvent* event)>;

  // Gives `window` the form's colour.
  NativeControls(QWidget& window, Dispatch dispatch, KeyDown keyDown);

  // Makes a widget for every control but the drawing area, which is
  // `drawingArea`, and sets the tab order as laid out. Until ShowControls,
  // the controls are placed but hidden.
  void Build(TForm1& form, QWidget& drawingArea);
  // The drawing area is now `drawingArea` (a new surface's), the old one
  // gone.
  void SetDrawingArea(QWidget& drawingArea);
  // Shows every control as its model stands, and draws the toolbar once off
  // screen: its first paint on screen then finds the glyphs and the style's
  // pieces made.
  void ShowControls();
  QWidget& NativeOf(const TControl& control) const { return *natives_.at(&control); }
  // The control whose native widget `widget` is; null for any other.
  TControl* ModelOf(const QObject* widget) const;
  // Gives the keyboard focus to the control's widget.
  void Focus(TControl& control);
  // Runs a widget's own handling of an input event; a focus asked for
  // meanwhile is given again once it is done, so that nothing the widget
  // does afterwards moves it.
  void KeepingAskedFocus(const std::function<void()>& handle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowModel(TControl& control);

  QWidget& window_;
  Dispatch dispatch_;
  KeyDown keyDown_;
  TForm1* form_ = nullptr;
  std::map<const TControl*, QWidget*> natives_;
  // Every native widget's control, for the keys typed into it.
  std::map<const QObject*, TControl*> models_;
  // Until the window is first shown, controls are only placed.
  bool heldBack_ = true;
  // While a radio button handles a key: where Focus records the widget the
  // form asked for.
  QWidget** focusAsked_ = nullptr;
};

}  // namespace glasslate
