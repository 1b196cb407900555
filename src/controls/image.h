#pragma once
// An image control: shows a picture at its natural size from its own top-left corner (no
// stretching, no centring) and reports mouse presses, moves and releases to its handlers.
// The picture belongs to the caller and must outlive the control or be detached first.

#include <functional>

#include "controls/control.h"

class TPicture;

class TImage : public TControl {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* picture);

  // The control's logical size for a picture of that many pixels, each pixel drawn as a
  // square of whole device pixels (layout/pixel_scale.h); the picture's own size at ratio 1.
  QSize ExtentOf(int pictureWidth, int pictureHeight) const;

  std::function<void(TImage* sender, Qt::MouseButton button, TShiftState shift, int x, int y)>
      OnMouseDown, OnMouseUp;
  std::function<void(TImage* sender, TShiftState shift, int x, int y)> OnMouseMove;

 protected:
  // Converts only the rows and columns that need painting, a band at a time, so a picture
  // of tens of megapixels pans smoothly and never gets a full-size copy. A picture that
  // holds no bitmap draws nothing and lets the parent show through.
  void paintEvent(QPaintEvent* event) override;

  void ControlMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) override;
  void ControlMouseMove(TShiftState shift, int x, int y) override;
  void ControlMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) override;

 private:
  TPicture* picture_ = nullptr;
};
