#include "controls/icon_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "controls/pixel_scale.h"
#include "controls/system_colors.h"
#include "layout/pixel_scale.h"

QPoint IconOrigin(QSize button, QSize icon) {
  return QPoint(layout::IconStart(button.width(), icon.width()), layout::IconStart(button.height(), icon.height()));
}

int FrontTextX(TAlignment alignment, int buttonWidth, int textWidth, int frameWidth) {
  switch (alignment) {
    case taLeftJustify: return frameWidth;
    case taRightJustify: return buttonWidth - textWidth - frameWidth;
    case taCenter: break;
  }
  const int room = buttonWidth - textWidth;
  return room >= 0 ? room / 2 : -((1 - room) / 2);  // floor(room / 2)
}

TIconButton::TIconButton(QWidget* parent) : TColorButton(parent) {}

void TIconButton::SetIcon(const QImage& icon) {
  icon_ = icon.isNull() ? QImage() : icon.copy();
  repaint();
}

void TIconButton::SetFrontText(bool frontText) {
  if (frontText == frontText_) return;
  frontText_ = frontText;
  repaint();
}

void TIconButton::Paint(QPainter& painter) {
  TPanel::Paint(painter);
  if (!icon_.isNull()) {
    // Centred in device pixels, scaled by the ratio with its pixels' edges on device pixels,
    // so that it takes the same share of the button at every ratio and stays sharp.
    const double ratio = controls::DeviceScale(painter);
    const QImage scaled = controls::SnapToDevicePixels(icon_, ratio);
    const QSize face(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    controls::DrawAtDevicePixels(painter, controls::DeviceOrigin(painter) + IconOrigin(face, scaled.size()), scaled, 1);
  }
  if (frontText_ && !Caption().isEmpty()) {
    const QFontMetrics metrics(font());
    const int b = FrameWidth();
    const int x = FrontTextX(Alignment(), width(), metrics.horizontalAdvance(Caption()), b);
    const int y = (height() - metrics.height()) / 2;
    painter.save();
    painter.setClipRect(QRect(b, b, width() - 2 * b, height() - 2 * b));
    painter.setPen(controls::WindowTextColor());
    painter.setFont(font());
    painter.drawText(x, y + metrics.ascent(), Caption());
    painter.restore();
  }
}
