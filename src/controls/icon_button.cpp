#include "controls/icon_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "controls/pixel_scale.h"
#include "controls/system_colors.h"

QPoint IconOrigin(QSize button, QSize icon) {
  // C++ integer division truncates toward zero.
  return QPoint((button.width() - icon.width()) / 2, (button.height() - icon.height()) / 2);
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
    // Centred in device pixels, each icon pixel a square of whole device pixels.
    const double ratio = controls::DeviceScale(painter);
    const int scale = controls::WholePixelScale(ratio);
    const QSize face(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    controls::DrawAtDevicePixels(painter, controls::DeviceOrigin(painter) + IconOrigin(face, icon_.size() * scale),
                                 icon_, scale);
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
