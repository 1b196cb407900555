#include "controls/color_button.h"

#include "controls/exception_hook.h"

TColorButton::TColorButton(QWidget* parent) : TPanel(parent) {
  SetParentColor(true);
  SetBevelOuter(bvLowered);
  SetBevelInner(bvRaised);
}

void TColorButton::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseDown(button, shift, x, y);
  SetBevelInner(bvLowered);
  repaint();
}

void TColorButton::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
  SetBevelInner(bvRaised);
  repaint();
  TPanel::MouseUp(button, shift, x, y);
}

void TColorButton::PressAndRelease() {
  const TShiftState none{};
  try {
    MouseDown(Qt::LeftButton, none, 0, 0);
    Click();
    MouseUp(Qt::LeftButton, none, 0, 0);
  } catch (...) {
    controls::HandleException(std::current_exception());
  }
}
