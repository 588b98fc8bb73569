// The drawing canvas: Cls fills the current target's back buffer with the
// clear colour and Flip presents it. The canvas paints the colour it last
// presented whenever the platform asks it to repaint.
#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/gui/gadget_impl.h"
#include "platform/gui/gui_qt.h"

namespace {

class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  QColor presented = Qt::black;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), presented);
  }
};

}  // namespace

struct CanvasContext {
  CanvasWidget* canvas;
  QColor back = Qt::black;  // what Cls filled and Flip will present
};

namespace {

Graphics& CurrentTarget() {
  static Graphics target = nullptr;
  return target;
}

QColor& ClearColour() {
  static QColor colour = Qt::black;
  return colour;
}

int Channel(int value) { return std::clamp(value, 0, 255); }

}  // namespace

Gadget CreateCanvas(int x, int y, int width, int height, Gadget parent, int style) {
  const auto [gadget, canvas] = MakeControl(GadgetKind::Canvas, {parent, x, y, width, height},
                                            style, [](QWidget* in) { return new CanvasWidget(in); });
  if (!gadget) return nullptr;
  gadget->graphics = new CanvasContext{canvas};
  return gadget;
}

Graphics CanvasGraphics(Gadget canvas) {
  return canvas && canvas->kind == GadgetKind::Canvas ? canvas->graphics : nullptr;
}

void SetGraphics(Graphics graphics) { CurrentTarget() = graphics; }

void SetClsColor(int red, int green, int blue) {
  ClearColour() = QColor(Channel(red), Channel(green), Channel(blue));
}

void Cls() {
  if (Graphics target = CurrentTarget()) target->back = ClearColour();
}

void Flip(int /*sync*/) {
  Graphics target = CurrentTarget();
  if (!target) return;
  target->canvas->presented = target->back;
  target->canvas->repaint();  // presented at once, not at the display's refresh
}

unsigned CanvasColor(Gadget canvas) {
  Graphics graphics = CanvasGraphics(canvas);
  return graphics ? graphics->canvas->presented.rgb() & 0xFFFFFFu : 0u;
}
