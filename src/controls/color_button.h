#pragma once
// A push button made from a panel: a lowered outer ring around a raised inner ring; the inner
// ring sinks while a mouse button is held on it. Its action is the panel's OnClick.

#include "controls/panel.h"

class TColorButton : public TPanel {
  Q_OBJECT

 public:
  // Takes its parent's colour; outer bevel lowered, inner bevel raised.
  explicit TColorButton(QWidget* parent = nullptr);

  // Does what a left click on the button does, wherever the pointer is (a keyboard shortcut):
  // the face sinks, OnClick runs, the face rises. An error of OnClick goes to the exception
  // handler and leaves the face sunk, as after a failed click.
  void PressAndRelease();

 protected:
  // Any mouse button: the inner bevel sinks (after OnMouseDown) and the button is painted at once.
  void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) override;
  // The inner bevel rises and the button is painted at once, then OnMouseUp runs.
  void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) override;
};
