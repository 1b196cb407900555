#include "controls/icons.h"

#include "icons/icon_pictures.h"

namespace icons {

namespace {

QImage ToImage(const icon_pictures::Picture& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) image.setPixel(x, y, picture.At(x, y));
  return image;
}

}  // namespace

QImage EndIcon() { return ToImage(icon_pictures::EndButtonIcon()); }
QImage LoadIcon() { return ToImage(icon_pictures::LoadButtonIcon()); }
QImage SaveIcon() { return ToImage(icon_pictures::SaveButtonIcon()); }
QImage ConvertIcon() { return ToImage(icon_pictures::ConvertButtonIcon()); }
QImage AppIcon() { return ToImage(icon_pictures::ApplicationIcon()); }

}  // namespace icons
