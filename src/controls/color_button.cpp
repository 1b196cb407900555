#include "controls/color_button.h"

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
