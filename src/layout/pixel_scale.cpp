#include "layout/pixel_scale.h"

#include <cmath>

namespace layout {

int WholePixelScale(double devicePixelRatio) {
  // A ratio computed as 2 may come out a hair below it.
  const int whole = int(std::floor(devicePixelRatio + 1e-6));
  return whole < 1 ? 1 : whole;
}

int LogicalExtent(int n, double devicePixelRatio) {
  if (n <= 0) return n;
  const double extent = std::ceil(double(n) * WholePixelScale(devicePixelRatio) / devicePixelRatio - 1e-6);
  return extent >= 2147483647.0 ? 2147483647 : int(extent);
}

int SnappedEdge(int i, double ratio) { return int(std::floor(i * ratio + 0.5 + 1e-6)); }

int IconStart(int buttonExtent, int iconExtent) { return (buttonExtent - iconExtent) / 2; }

Bounds InClient(const Bounds& parentInClient, const Bounds& child) {
  return Bounds{parentInClient.Left + child.Left, parentInClient.Top + child.Top, child.Width, child.Height};
}

Bounds DeviceBounds(const Bounds& inClient, const Bounds& parentInClient, double ratio) {
  const int left = SnappedEdge(inClient.Left, ratio), top = SnappedEdge(inClient.Top, ratio);
  return Bounds{left - SnappedEdge(parentInClient.Left, ratio), top - SnappedEdge(parentInClient.Top, ratio),
                SnappedEdge(inClient.Left + inClient.Width, ratio) - left,
                SnappedEdge(inClient.Top + inClient.Height, ratio) - top};
}

}  // namespace layout
