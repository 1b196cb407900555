#pragma once
// Mouse events delivered the way Qt delivers them to a widget: position in the widget's own
// pixels, global position to match.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mouse {

inline void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

inline void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, at, b, b);
}
inline void DoublePress(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonDblClick, at, b, b);
}
inline void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
inline void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
  Send(w, QEvent::MouseMove, at, Qt::NoButton, held);
}
// A left click in the middle of the widget.
inline void Click(QWidget* w) {
  const QPoint mid(w->width() / 2, w->height() / 2);
  Press(w, mid);
  Release(w, mid);
}

}  // namespace mouse
