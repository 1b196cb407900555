#include "controls/image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "graphics/picture.h"

namespace {
// Rows converted per drawing call: keeps the temporary image small for wide pictures.
constexpr int kBandRows = 64;
}  // namespace

TImage::TImage(QWidget* parent) : TControl(parent) {
  setMouseTracking(true);  // moves without a button held reach the handlers too
}

void TImage::SetPicture(TPicture* picture) {
  picture_ = picture;
  update();
}

void TImage::paintEvent(QPaintEvent* event) {
  if (picture_ == nullptr || !picture_->HasBitmap()) return;
  const TBitmap& bitmap = picture_->Bitmap();
  const QRect pictureArea(0, 0, bitmap.Width(), bitmap.Height());
  // Only what can be seen: an image far larger than its viewport is mostly clipped away.
  const QRect visible = isVisible() ? visibleRegion().boundingRect() : rect();
  QPainter painter(this);
  for (const QRect& exposed : event->region()) {
    const QRect part = exposed & pictureArea & visible;
    if (part.isEmpty()) continue;
    for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
      const int rows = std::min(kBandRows, part.bottom() + 1 - top);
      QImage band(part.width(), rows, QImage::Format_BGR888);
      if (band.isNull()) return;  // no memory for even a band: leave the rest unpainted
      for (int i = 0; i < rows; ++i) bitmap.ReadRow24(top + i, part.left(), part.width(), band.scanLine(i));
      painter.drawImage(part.left(), top, band);
    }
  }
}

void TImage::ControlMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TImage::ControlMouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TImage::ControlMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
