#pragma once
// The program's pictures: the four button icons and the application icon, 32 x 32 pixels in
// the standard 16 colours, with transparency outside the drawing.

#include <QImage>
#include <QString>

namespace icons {

QImage EndIcon();      // an open door
QImage LoadIcon();     // a framed landscape
QImage SaveIcon();     // a floppy disk
QImage ConvertIcon();  // two squares and an arrow
QImage AppIcon();      // a small landscape scene

// The application icon for launchers and docks at size x size pixels, from the same 32 x 32
// picture: each pixel widened to the next whole multiple of 32 at or above the size (sharp
// edges), then smoothed down to the size where that is larger.
QImage AppIconAt(int size);

// The same picture as a scalable drawing: one square unit per pixel, a rectangle for each
// run of one colour along a row.
QString AppIconSvg();

}  // namespace icons
