#pragma once
// A push button showing an icon centred on its face and, on request, its caption in front
// of the icon.

#include <QImage>
#include <QPoint>
#include <QSize>

#include "controls/color_button.h"

class TIconButton : public TColorButton {
  Q_OBJECT

 public:
  explicit TIconButton(QWidget* parent = nullptr);

  const QImage& Icon() const { return icon_; }
  // Copies the icon (a null image empties it) and paints the button at once.
  void SetIcon(const QImage& icon);

  bool FrontText() const { return frontText_; }
  // A new value is stored and the button painted at once; the present value changes nothing.
  void SetFrontText(bool frontText);

 protected:
  // The panel's face, then the icon centred and clipped to the button, then the caption in
  // front of it when FrontText holds.
  void Paint(QPainter& painter) override;

 private:
  QImage icon_;
  bool frontText_ = false;
};

// Top-left corner of an icon centred on a button: (W - iw) and (H - ih) halved, truncating
// toward zero, so an odd negative difference leans toward the bottom-right.
QPoint IconOrigin(QSize button, QSize icon);

// Horizontal start of the front text of width textWidth on a button of width buttonWidth with
// a frame of frameWidth: the frame width from the left or the right edge, or centred with
// the half taken toward minus infinity.
int FrontTextX(TAlignment alignment, int buttonWidth, int textWidth, int frameWidth);
