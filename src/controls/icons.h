#pragma once
// The program's pictures: the four button icons and the application icon, 32 x 32 pixels in
// the standard 16 colours, with transparency outside the drawing.

#include <QImage>

namespace icons {

QImage EndIcon();      // an open door
QImage LoadIcon();     // a framed landscape
QImage SaveIcon();     // a floppy disk
QImage ConvertIcon();  // two squares and an arrow
QImage AppIcon();      // a small landscape scene

}  // namespace icons
