#pragma once
// The desktop's button colours, taken from the application palette so the window follows the
// user's colour scheme.

#include <QColor>

namespace controls {

QColor BtnFaceColor();       // face of buttons and panels
QColor BtnHighlightColor();  // lit edge of a bevel
QColor BtnShadowColor();     // shaded edge of a bevel
QColor WindowTextColor();    // captions

}  // namespace controls
