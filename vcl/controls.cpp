#include "vcl/controls.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "vcl/dispatch.h"
#include "vcl/form.h"

namespace vcl {
namespace {

TShiftState shiftOf(const QMouseEvent& event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers keys = event.modifiers();
  if (keys.testFlag(Qt::ShiftModifier)) shift |= ssShift;
  if (keys.testFlag(Qt::AltModifier)) shift |= ssAlt;
  if (keys.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons.testFlag(Qt::LeftButton)) shift |= ssLeft;
  if (buttons.testFlag(Qt::RightButton)) shift |= ssRight;
  if (buttons.testFlag(Qt::MiddleButton)) shift |= ssMiddle;
  return shift;
}

}  // namespace

// Watches the widget's mouse events for OnMouseMove and, for controls whose widget has no
// click of its own, for OnClick. It only looks: the widget still gets every event.
class TControl::MouseWatcher : public QObject {
 public:
  MouseWatcher(TControl& control, bool clicks) : control_(control), clicks_(clicks) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (control_.OnMouseMove) {
          const QPoint at = mouse.position().toPoint();
          const TShiftState shift = shiftOf(mouse);
          TControl& control = control_;
          dispatch([&control, shift, at] {
            const TMouseMoveEvent handler = control.OnMouseMove;
            handler(&control, shift, at.x(), at.y());
          });
        }
        break;
      }
      case QEvent::MouseButtonPress:
        if (clicks_ && static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton) {
          pressed_ = true;
        }
        break;
      case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (clicks_ && mouse.button() == Qt::LeftButton && pressed_) {
          pressed_ = false;
          // A click counts only when the button comes up over the control.
          if (static_cast<QWidget*>(watched)->rect().contains(mouse.position().toPoint())) {
            control_.Click();
          }
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  TControl& control_;
  const bool clicks_;
  bool pressed_ = false;
};

TControl::TControl(TForm* Owner, std::unique_ptr<QWidget> widget, Kind kind, ClickSource clicks)
    : TComponent(Owner),
      watcher_(std::make_unique<MouseWatcher>(*this, clicks == ClickSource::Mouse)),
      widget_(widget.get()) {
  QWidget* shown = widget.release();
  PlaceOnForm(Owner, shown, kind);  // now the client area's child
  shown->setMouseTracking(true);
  shown->installEventFilter(watcher_.get());
}

void TControl::PlaceOnForm(TForm* form, QWidget* widget, Kind kind) {
  widget->setParent(form->client());
  form->Stack(widget, kind == Kind::Graphic);
  // Right-clicks go on to the form, which opens its pop-up menu.
  widget->setContextMenuPolicy(Qt::NoContextMenu);
  widget->show();  // shown with the form, until hidden
}

TControl::~TControl() {
  watcher_.reset();
  delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const QRect bounds(left, top, width, height);
  if (widget_->geometry() == bounds) return;
  widget_->setGeometry(bounds);
  BoundsChanged();
}

int TControl::Left() const {
  return widget_->x();
}
int TControl::Top() const {
  return widget_->y();
}
int TControl::Width() const {
  return widget_->width();
}
int TControl::Height() const {
  return widget_->height();
}

void TControl::SetLeft(int left) {
  if (widget_->x() == left) return;
  widget_->move(left, widget_->y());
  BoundsChanged();
}

void TControl::SetTop(int top) {
  if (widget_->y() == top) return;
  widget_->move(widget_->x(), top);
  BoundsChanged();
}

bool TControl::Visible() const {
  return !widget_->isHidden();
}

void TControl::SetVisible(bool visible) {
  if (Visible() == visible) return;
  widget_->setVisible(visible);
  VisibleChanged();
}

// Qt marks the children of a disabled widget disabled too; what was asked of this widget
// itself is WA_ForceDisabled.
bool TControl::Enabled() const {
  return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled) {
  if (Enabled() == enabled) return;
  widget_->setEnabled(enabled);
  EnabledChanged();
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (cursor == crCross) {
    widget_->setCursor(Qt::CrossCursor);
  } else {
    widget_->unsetCursor();  // the widget's own: an arrow for pictures and buttons
  }
}

QWidget* TControl::widget() const {
  return widget_;
}

void TControl::Click() {
  dispatchNotify(OnClick, this);
}

}  // namespace vcl
