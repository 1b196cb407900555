#pragma once
// Base of the program's own controls: turns Qt's mouse events into press, move and release
// reports in the control's own pixels, with the capture rules of the desktop the program was
// designed for:
//   - a left press captures the mouse: moves and the release go to the pressed control,
//     wherever the pointer is;
//   - a right or middle press does not: moves and the release go to the control under the
//     pointer (or to nobody when that is not one of ours).
// Qt grabs the mouse for every button, so the second rule is emulated here by handing such
// events on to the control under the pointer.
// An exception thrown by a report is caught here and passed to controls::HandleException.

#include <QWidget>

class QMouseEvent;

// Keys and mouse buttons held during a mouse event; Double marks the second press of a
// double click.
struct TShiftState {
  Qt::KeyboardModifiers Keys;
  Qt::MouseButtons Buttons;
  bool Double = false;
};

class TControl : public QWidget {
  Q_OBJECT

 public:
  explicit TControl(QWidget* parent = nullptr);

 protected:
  // The reports; X and Y are in the control's own pixels and may lie outside it.
  virtual void ControlMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
  virtual void ControlMouseMove(TShiftState shift, int x, int y);
  virtual void ControlMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Report { Down, Move, Up };
  // Runs one report on this control, catching what it throws.
  void Deliver(Report report, const QMouseEvent& event, bool dbl);
  // The control that an uncaptured move or release belongs to: this one, another control
  // of ours under the pointer, or nullptr.
  TControl* UncapturedTarget(const QMouseEvent& event);

  bool leftCaptured_ = false;
};
