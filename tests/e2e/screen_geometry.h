#pragma once
// Where the window program shows its controls on a screen, from its client area and the
// layout rules (logical pixels), in device pixels of the screen; and whether the buttons show
// their icons there. Shared by the X and the Wayland end-to-end tests.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cmath>
#include <functional>
#include <utility>

#include "controls/icon_button.h"
#include "controls/icons.h"
#include "controls/pixel_scale.h"
#include "layout/window_layout.h"
#include "x_session.h"

namespace e2e {

struct ScreenGeometry {
  Box client;           // the window's client area on the screen, device pixels
  int bandHeight = 96;  // 96, or a loaded strip's height above it
  double ratio = 1.0;   // device pixels per logical pixel the program draws with

  int Device(int logical) const { return int(std::lround(logical * ratio)); }
  layout::WindowLayout Layout() const {
    return layout::ComputeLayout(int(std::lround(client.w / ratio)), int(std::lround(client.h / ratio)), bandHeight);
  }
  Box Button(layout::Bounds layout::WindowLayout::*button) const {
    const layout::WindowLayout l = Layout();
    const layout::Bounds b = l.*button;
    return Box{client.x + Device(l.pBtn.Left + b.Left), client.y + Device(l.pBtn.Top + b.Top), Device(b.Width),
               Device(b.Height)};
  }
  Box LandscapeView() const {
    const layout::WindowLayout l = Layout();
    return Box{client.x + Device(l.pBld.Left + l.rBld.Left), client.y + Device(l.pBld.Top + l.rBld.Top),
               Device(l.rBld.Width), Device(l.rBld.Height)};
  }
  Box StripView() const {
    const layout::WindowLayout l = Layout();
    return Box{client.x + Device(l.pStr.Left + l.rStr.Left), client.y + Device(l.pStr.Top + l.rStr.Top),
               Device(l.rStr.Width), Device(l.rStr.Height)};
  }

  // The four buttons show their icons where the layout puts them, centred in device pixels,
  // scaled by the ratio with their pixels' edges on device pixels. grab reads a box of the screen.
  bool ButtonsShown(const std::function<Pixels(const Box&)>& grab) const {
    using L = layout::WindowLayout;
    const std::pair<layout::Bounds L::*, QImage> buttons[] = {{&L::bLad, icons::LoadIcon()},
                                                              {&L::bCnv, icons::ConvertIcon()},
                                                              {&L::bSav, icons::SaveIcon()},
                                                              {&L::bEnd, icons::EndIcon()}};
    for (const auto& [button, picture] : buttons) {
      const Box b = Button(button);
      const QImage icon = controls::SnapToDevicePixels(picture, ratio);
      const QPoint origin = IconOrigin(QSize(b.w, b.h), icon.size());
      const Pixels screen = grab(b);
      if (screen.rgb.empty() || screen.w != b.w || screen.h != b.h) return false;
      for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
          const QPoint at(x - origin.x(), y - origin.y());
          if (!icon.rect().contains(at)) continue;
          const QRgb pixel = icon.pixel(at);
          if (qAlpha(pixel) == 255 && screen.At(x, y) != (pixel & 0xFFFFFF)) return false;
        }
    }
    return true;
  }
};

// A box cut from a screenshot; outside the picture, nothing.
inline Pixels Cut(const QImage& shot, const Box& r) {
  Pixels p;
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > shot.width() || r.y + r.h > shot.height()) return p;
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  p.w = r.w;
  p.h = r.h;
  p.rgb.resize(size_t(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) p.rgb[size_t(y) * r.w + x] = rgb.pixel(r.x + x, r.y + y) & 0xFFFFFF;
  return p;
}

}  // namespace e2e
