#pragma once
// Drawing the program's pictures at whole device pixels with the toolkit, by the rules of
// layout/pixel_scale.h.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cmath>

#include "layout/pixel_scale.h"

namespace controls {

// Device pixels per logical pixel as the painter draws: the screen's ratio, or that of an
// image the control is rendered into.
inline double DeviceScale(const QPainter& painter) { return painter.deviceTransform().m11(); }

// The device pixel where the painter's logical origin lies, rounded to a whole pixel.
inline QPoint DeviceOrigin(const QPainter& painter) { return painter.deviceTransform().map(QPointF(0, 0)).toPoint(); }

// Draws image with its top-left corner at a device pixel, each of its pixels a square of
// `scale` device pixels. Drawn in device coordinates: scaled through the painter's logical
// coordinates, the toolkit's sampling may repeat or drop a column at fractional ratios.
inline void DrawAtDevicePixels(QPainter& painter, QPoint devicePixel, const QImage& image, int scale) {
  painter.save();
  // The world transform that makes the whole transform the identity.
  painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
  painter.drawImage(QRect(devicePixel, image.size() * scale), image);
  painter.restore();
}

// image scaled by ratio with every edge between two of its pixels on a whole device pixel:
// pixel (x, y) becomes the block from layout::SnappedEdge(x) to SnappedEdge(x + 1) and likewise down,
// in exactly its colour. At whole ratios that is a square of ratio pixels; at others the
// blocks differ by one pixel (2 and 1 at 1.5), and nothing is blurred or mixed.
inline QImage SnapToDevicePixels(const QImage& image, double ratio) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  QImage scaled(layout::SnappedEdge(source.width(), ratio), layout::SnappedEdge(source.height(), ratio), QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QRgb pixel = source.pixel(x, y);
      for (int dy = layout::SnappedEdge(y, ratio); dy < layout::SnappedEdge(y + 1, ratio); ++dy)
        for (int dx = layout::SnappedEdge(x, ratio); dx < layout::SnappedEdge(x + 1, ratio); ++dx) scaled.setPixel(dx, dy, pixel);
    }
  return scaled;
}

}  // namespace controls
