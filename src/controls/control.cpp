#include "controls/control.h"

#include <QMouseEvent>

#include "controls/exception_hook.h"

TControl::TControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TControl::ControlMouseDown(Qt::MouseButton, TShiftState, int, int) {}
void TControl::ControlMouseMove(TShiftState, int, int) {}
void TControl::ControlMouseUp(Qt::MouseButton, TShiftState, int, int) {}

void TControl::Deliver(Report report, const QMouseEvent& event, bool dbl) {
  const QPoint at = mapFromGlobal(event.globalPosition()).toPoint();
  const TShiftState shift{event.modifiers(), event.buttons(), dbl};
  try {
    switch (report) {
      case Report::Down: ControlMouseDown(event.button(), shift, at.x(), at.y()); break;
      case Report::Move: ControlMouseMove(shift, at.x(), at.y()); break;
      case Report::Up: ControlMouseUp(event.button(), shift, at.x(), at.y()); break;
    }
  } catch (...) {
    controls::HandleException(std::current_exception());
  }
}

TControl* TControl::UncapturedTarget(const QMouseEvent& event) {
  QWidget* top = window();
  const QPoint at = top->mapFromGlobal(event.globalPosition()).toPoint();
  if (!top->rect().contains(at)) return nullptr;
  QWidget* under = top->childAt(at);
  if (under == nullptr) under = top;
  return qobject_cast<TControl*>(under);
}

void TControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftCaptured_ = true;
  Deliver(Report::Down, *event, false);
}

void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftCaptured_ = true;
  Deliver(Report::Down, *event, true);
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
  // Without a button held Qt already reports to the control under the pointer.
  if (leftCaptured_ || event->buttons() == Qt::NoButton) {
    Deliver(Report::Move, *event, false);
  } else if (TControl* target = UncapturedTarget(*event)) {
    target->Deliver(Report::Move, *event, false);
  }
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
  const bool captured = leftCaptured_;
  if (event->button() == Qt::LeftButton) leftCaptured_ = false;
  if (captured) {
    Deliver(Report::Up, *event, false);
  } else if (TControl* target = UncapturedTarget(*event)) {
    target->Deliver(Report::Up, *event, false);
  }
}
