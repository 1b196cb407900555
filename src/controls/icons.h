#pragma once
// The program's pictures (icons/icon_pictures.h) as the toolkit's images.

#include <QImage>

namespace icons {

QImage EndIcon();      // an open door
QImage LoadIcon();     // a framed landscape
QImage SaveIcon();     // a floppy disk
QImage ConvertIcon();  // two squares and an arrow
QImage AppIcon();      // a small landscape scene

}  // namespace icons
