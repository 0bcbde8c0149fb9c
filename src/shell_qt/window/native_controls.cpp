#include "shell_qt/window/native_controls.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/layout.h"
#include "shell_qt/window/input_mapping.h"
#include "shell_qt/canvas/qt_canvas.h"

namespace glasslate {

namespace {

// A panel that reports the mouse to its model, which tells a click (the
// colour swatches). The release comes here wherever it happens: the press
// grabs the mouse for the panel.
class PanelWidget : public QFrame {
 public:
  PanelWidget(QWidget* parent, TPanel& model, NativeControls::Dispatch dispatch)
      : QFrame(parent), model_(model), dispatch_(std::move(dispatch)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
  }

 protected:
  // Qt passes a double click's second press here too: for a panel it is a
  // press like any other.
  void mousePressEvent(QMouseEvent* e) override {
    const TMouseButton button = MouseButtonOf(e->button());
    dispatch_([&] { model_.MouseDown(button); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const TMouseButton button = MouseButtonOf(e->button());
    const QPoint p = e->position().toPoint();
    dispatch_([&] { model_.MouseUp(button, p.x(), p.y()); });
  }

 private:
  TPanel& model_;
  NativeControls::Dispatch dispatch_;
};

// An arrow key on a radio button checks its neighbour, which changes the
// mode and puts the focus where the form wants it, and then Qt gives the
// neighbour the focus. The focus the form asked for is given again before
// the key is done: given any later, it would take the focus from a click or
// key that is already waiting.
class RadioButtonWidget : public QRadioButton {
 public:
  RadioButtonWidget(QWidget* parent, NativeControls& controls) : QRadioButton(parent), controls_(controls) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    controls_.KeepingAskedFocus([&] { QRadioButton::keyPressEvent(e); });
  }

 private:
  NativeControls& controls_;
};

void SetBackground(QWidget* w, TColor color) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  w->setPalette(pal);
}

}  // namespace

NativeControls::NativeControls(QWidget& window, Dispatch dispatch, KeyDown keyDown)
    : window_(window), dispatch_(std::move(dispatch)), keyDown_(std::move(keyDown)) {
  SetBackground(&window_, kWindowLayout.color);
}

void NativeControls::Build(TForm1& form, QWidget& drawingArea) {
  form_ = &form;
  for (TControl* model : form.Controls()) {
    QWidget* native = nullptr;
    QWidget* parent = model->Parent() ? natives_.at(model->Parent()) : &window_;
    switch (model->Kind()) {
      case ControlKind::PaintBox: native = &drawingArea; break;
      case ControlKind::Panel: {
        auto* panel = static_cast<TPanel*>(model);
        if (model->Parent() == nullptr) {
          native = new QWidget(parent);
          native->setAutoFillBackground(true);
        } else {
          native = new PanelWidget(parent, *panel, dispatch_);
        }
        break;
      }
      case ControlKind::Button: {
        auto* button = static_cast<TButton*>(model);
        auto* w = new QPushButton(parent);
        connect(w, &QPushButton::clicked, this, [this, button] { dispatch_([&] { button->Click(); }); });
        native = w;
        break;
      }
      case ControlKind::Label: native = new QLabel(parent); break;
      case ControlKind::Edit: {
        auto* edit = static_cast<TEdit*>(model);
        auto* w = new QLineEdit(parent);
        w->setFrame(true);
        w->setTextMargins(0, 0, 0, 0);
        connect(w, &QLineEdit::textEdited, this,
                [this, edit](const QString& text) { dispatch_([&] { edit->SetText(text.toStdString()); }); });
        native = w;
        break;
      }
      case ControlKind::RadioButton: {
        auto* radio = static_cast<TRadioButton*>(model);
        auto* w = new RadioButtonWidget(parent, *this);
        connect(w, &QRadioButton::toggled, this, [this, radio](bool checked) {
          if (checked && !radio->Checked()) dispatch_([&] { radio->SetChecked(true); });
        });
        native = w;
        break;
      }
    }
    natives_[model] = native;
    if (model->Kind() != ControlKind::PaintBox) {
      models_[native] = model;
      native->installEventFilter(this);
    }
    model->Changed = [this](TControl& c) { ShowModel(c); };
    ShowModel(*model);
  }
  const std::vector<TControl*> cycle = TabCycle(form.Controls());
  for (size_t i = 1; i < cycle.size(); ++i) QWidget::setTabOrder(natives_[cycle[i - 1]], natives_[cycle[i]]);
  for (TControl* model : form.Controls())
    if (!TakesFocus(*model)) natives_[model]->setFocusPolicy(Qt::NoFocus);
  // Beneath the toolbar; a drawing area with a window of its own is
  // stacked by its surface.
  if (!drawingArea.isWindow()) drawingArea.lower();
}

void NativeControls::SetDrawingArea(QWidget& drawingArea) {
  natives_[&form_->PaintBox1] = &drawingArea;
  drawingArea.setFocusPolicy(Qt::NoFocus);
  if (!drawingArea.isWindow()) drawingArea.lower();
  ShowModel(form_->PaintBox1);
}

void NativeControls::ShowControls() {
  heldBack_ = false;
  for (TControl* model : form_->Controls()) ShowModel(*model);
  QWidget& toolbar = NativeOf(form_->Panel8);
  QImage scratch(toolbar.size(), QImage::Format_ARGB32_Premultiplied);
  toolbar.render(&scratch);
}

void NativeControls::Focus(TControl& control) {
  auto it = natives_.find(&control);
  if (it == natives_.end()) return;
  QWidget* target = it->second;
  target->setFocus(Qt::OtherFocusReason);
  if (focusAsked_ != nullptr) *focusAsked_ = target;
}

TControl* NativeControls::ModelOf(const QObject* widget) const {
  auto it = models_.find(widget);
  return it == models_.end() ? nullptr : it->second;
}

bool NativeControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (TControl* model = ModelOf(watched)) keyDown_(*model, static_cast<QKeyEvent*>(event));
  }
  return QObject::eventFilter(watched, event);
}

void NativeControls::KeepingAskedFocus(const std::function<void()>& handle) {
  QWidget* asked = nullptr;
  QWidget** outer = std::exchange(focusAsked_, &asked);
  handle();
  focusAsked_ = outer;
  if (asked != nullptr) asked->setFocus(Qt::OtherFocusReason);
}

void NativeControls::ShowModel(TControl& c) {
  auto it = natives_.find(&c);
  if (it == natives_.end()) return;
  QWidget* w = it->second;
  if (heldBack_) {
    // Placed as laid out (the see-through shape takes in the toolbar), but
    // hidden: showing a control, or giving it a caption, tells the
    // toolkit's accessibility layer, whose first use waits on the session
    // bus, time better spent while the window manager frames the window.
    if (c.Kind() != ControlKind::PaintBox) w->setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
    if (!w->isWindow()) w->hide();
    return;
  }
  if (c.Kind() != ControlKind::PaintBox) {
    const int width =
        c.Kind() == ControlKind::Label ? static_cast<TLabel&>(c).FittedWidth(w->sizeHint().width()) : c.Width();
    w->setGeometry(c.Left(), c.Top(), width, c.Height());
  }
  // A drawing area with a window of its own shows while the window does,
  // as its surface keeps it.
  if (!w->isWindow()) w->setVisible(c.Visible());
  switch (c.Kind()) {
    case ControlKind::Label: {
      auto* label = static_cast<QLabel*>(w);
      label->setText(QString::fromStdString(static_cast<TLabel&>(c).Caption()));
      label->resize(static_cast<TLabel&>(c).FittedWidth(label->sizeHint().width()), c.Height());
      break;
    }
    case ControlKind::Button:
      static_cast<QPushButton*>(w)->setText(QString::fromStdString(static_cast<TButton&>(c).Caption()));
      break;
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      const QString text = QString::fromStdString(static_cast<TEdit&>(c).Text());
      if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(0);  // show the start of a text set by the program
      }
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = static_cast<QRadioButton*>(w);
      auto& model = static_cast<TRadioButton&>(c);
      radio->setText(QString::fromStdString(model.Caption()));
      const QSignalBlocker block(radio);
      if (model.Checked()) radio->setChecked(true);
      break;
    }
    case ControlKind::Panel: SetBackground(w, static_cast<TPanel&>(c).Color()); break;
    case ControlKind::PaintBox: break;
  }
}

}  // namespace glasslate
