#pragma once
// Scenario pictures are pixel art: each of their pixels is drawn as a square of whole device
// pixels, never blurred or unevenly widened. The square's side is the whole part of the device
// pixel ratio (at least 1): 1 at ratios 1 and 1.5, 2 at ratio 2, 3 at 3. Button icons are
// drawn at the ratio itself (SnapToDevicePixels), so that they fill their buttons as at 1.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cmath>

namespace controls {

inline int WholePixelScale(double devicePixelRatio) {
  // A ratio computed as 2 may come out a hair below it.
  const int whole = int(std::floor(devicePixelRatio + 1e-6));
  return whole < 1 ? 1 : whole;
}

// Logical extent of n picture pixels drawn so, rounded up to whole logical pixels.
inline int LogicalExtent(int n, double devicePixelRatio) {
  if (n <= 0) return n;
  const double extent = std::ceil(double(n) * WholePixelScale(devicePixelRatio) / devicePixelRatio - 1e-6);
  return extent >= 2147483647.0 ? 2147483647 : int(extent);
}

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

// The device pixel where pixel i of a drawing scaled by ratio begins: its scaled edge, rounded.
inline int SnappedEdge(int i, double ratio) { return int(std::floor(i * ratio + 0.5 + 1e-6)); }

// image scaled by ratio with every edge between two of its pixels on a whole device pixel:
// pixel (x, y) becomes the block from SnappedEdge(x) to SnappedEdge(x + 1) and likewise down,
// in exactly its colour. At whole ratios that is a square of ratio pixels; at others the
// blocks differ by one pixel (2 and 1 at 1.5), and nothing is blurred or mixed.
inline QImage SnapToDevicePixels(const QImage& image, double ratio) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  QImage scaled(SnappedEdge(source.width(), ratio), SnappedEdge(source.height(), ratio), QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QRgb pixel = source.pixel(x, y);
      for (int dy = SnappedEdge(y, ratio); dy < SnappedEdge(y + 1, ratio); ++dy)
        for (int dx = SnappedEdge(x, ratio); dx < SnappedEdge(x + 1, ratio); ++dx) scaled.setPixel(dx, dy, pixel);
    }
  return scaled;
}

}  // namespace controls
