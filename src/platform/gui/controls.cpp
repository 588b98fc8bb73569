// Labels, buttons, text fields, sliders and the progress bar. Each control
// reports only what the user does: the signals used are those Qt emits for
// user input alone, and program changes of a slider run with signals blocked.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "platform/gui/gadget_impl.h"

namespace {

void StyleLabel(QLabel* label, int style) {
  label->setTextFormat(Qt::PlainText);
  if (style == LABEL_SUNKEN) {
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  } else if (style == LABEL_SEPARATOR) {
    label->setFrameStyle(QFrame::HLine | QFrame::Plain);
    label->setLineWidth(1);
    label->setForegroundRole(QPalette::Mid);
  }
}

QAbstractButton* NewButton(int style, QWidget* container) {
  switch (style) {
    case BUTTON_CHECKBOX: return new QCheckBox(container);
    case BUTTON_RADIO: return new QRadioButton(container);  // one group per window
    default: {
      auto* push = new QPushButton(container);
      push->setAutoDefault(false);
      return push;
    }
  }
}

QSlider* SliderOf(Gadget slider) {
  if (!slider || slider->kind != GadgetKind::Slider) return nullptr;
  return static_cast<QSlider*>(slider->widget);
}

}  // namespace

Gadget CreateLabel(const std::string& text, int x, int y, int width, int height,
                   Gadget parent, int style) {
  const auto [gadget, label] = MakeControl(GadgetKind::Label, {parent, x, y, width, height}, style,
                                           [](QWidget* in) { return new QLabel(in); });
  if (!gadget) return nullptr;
  StyleLabel(label, style);
  label->setText(ToQt(text));
  return gadget;
}

Gadget CreateButton(const std::string& text, int x, int y, int width, int height,
                    Gadget parent, int style) {
  const auto [gadget, button] = MakeControl(GadgetKind::Button, {parent, x, y, width, height}, style,
                                            [style](QWidget* in) { return NewButton(style, in); });
  if (!gadget) return nullptr;
  button->setText(ToQt(text));
  // clicked comes after a check box or radio button has switched.
  QObject::connect(button, &QAbstractButton::clicked, [source = gadget](bool checked) {
    PostEvent(EVENT_GADGETACTION, source, checked ? 1 : 0);
  });
  return gadget;
}

Gadget CreateTextField(int x, int y, int width, int height, Gadget parent, int style) {
  const auto [gadget, field] = MakeControl(GadgetKind::TextField, {parent, x, y, width, height},
                                           style, [](QWidget* in) { return new QLineEdit(in); });
  if (!gadget) return nullptr;
  // textEdited: every keystroke, paste and deletion of the user's, never setText.
  QObject::connect(field, &QLineEdit::textEdited,
                   [source = gadget] { PostEvent(EVENT_GADGETACTION, source, 0); });
  return gadget;
}

Gadget CreateSlider(int x, int y, int width, int height, Gadget parent, int style) {
  const Qt::Orientation orientation =
      (style & SLIDER_HORIZONTAL) ? Qt::Horizontal : Qt::Vertical;
  const auto [gadget, slider] =
      MakeControl(GadgetKind::Slider, {parent, x, y, width, height}, style,
                  [orientation](QWidget* in) { return new QSlider(orientation, in); });
  if (!gadget) return nullptr;
  QObject::connect(slider, &QSlider::valueChanged,
                   [source = gadget](int value) { PostEvent(EVENT_GADGETACTION, source, value); });
  return gadget;
}

void SetSliderRange(Gadget slider, int minimum, int maximum) {
  QSlider* widget = SliderOf(slider);
  if (!widget) return;
  const QSignalBlocker quiet(widget);
  widget->setRange(minimum, maximum);
}

void SetSliderValue(Gadget slider, int value) {
  QSlider* widget = SliderOf(slider);
  if (!widget) return;
  const QSignalBlocker quiet(widget);
  widget->setValue(value);  // Qt keeps it inside the range
}

int SliderValue(Gadget slider) {
  const QSlider* widget = SliderOf(slider);
  return widget ? widget->value() : 0;
}

Gadget CreateProgBar(int x, int y, int width, int height, Gadget parent, int style) {
  const auto [gadget, bar] = MakeControl(GadgetKind::ProgressBar, {parent, x, y, width, height},
                                         style, [](QWidget* in) { return new QProgressBar(in); });
  if (!gadget) return nullptr;
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return gadget;
}

void UpdateProgBar(Gadget bar, float fraction) {
  if (!bar || bar->kind != GadgetKind::ProgressBar) return;
  // In float, as the fraction comes: 0.999 gives 99, 1 gives 100.
  const float steps = std::isnan(fraction) ? 0.0f : std::clamp(fraction * 100.0f, 0.0f, 100.0f);
  auto* widget = static_cast<QProgressBar*>(bar->widget);
  widget->setValue(static_cast<int>(steps));
  widget->repaint();  // on the screen at once: a conversion keeps the loop away
}
