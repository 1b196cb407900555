#include "controls/image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/pixel_scale.h"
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
  QPainter painter(this);
  // Each picture pixel is a square of `scale` device pixels, from the device pixel where the
  // control's corner lies.
  const double ratio = controls::DeviceScale(painter);
  const int scale = layout::WholePixelScale(ratio);
  const double logicalPerPixel = scale / ratio;
  const QPoint origin = controls::DeviceOrigin(painter);
  // Only what can be seen, in picture pixels: an image far larger than its viewport is mostly
  // clipped away.
  const auto toPicture = [&](const QRect& logical) {
    const int left = int(std::floor(logical.left() / logicalPerPixel));
    const int top = int(std::floor(logical.top() / logicalPerPixel));
    const int right = int(std::ceil((logical.right() + 1) / logicalPerPixel));
    const int bottom = int(std::ceil((logical.bottom() + 1) / logicalPerPixel));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  };
  const QRect pictureArea(0, 0, bitmap.Width(), bitmap.Height());
  const QRect visible = toPicture(isVisible() ? visibleRegion().boundingRect() : rect());
  for (const QRect& exposed : event->region()) {
    const QRect part = toPicture(exposed) & pictureArea & visible;
    if (part.isEmpty()) continue;
    for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
      const int rows = std::min(kBandRows, part.bottom() + 1 - top);
      QImage band(part.width(), rows, QImage::Format_BGR888);
      if (band.isNull()) return;  // no memory for even a band: leave the rest unpainted
      for (int i = 0; i < rows; ++i) bitmap.ReadRow24(top + i, part.left(), part.width(), band.scanLine(i));
      controls::DrawAtDevicePixels(painter, origin + QPoint(part.left(), top) * scale, band, scale);
    }
  }
}

QSize TImage::ExtentOf(int pictureWidth, int pictureHeight) const {
  const double ratio = devicePixelRatioF();
  return QSize(layout::LogicalExtent(pictureWidth, ratio), layout::LogicalExtent(pictureHeight, ratio));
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
