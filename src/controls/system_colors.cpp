#include "controls/system_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace controls {

QColor BtnFaceColor() { return QGuiApplication::palette().color(QPalette::Button); }
QColor BtnHighlightColor() { return QGuiApplication::palette().color(QPalette::Light); }
QColor BtnShadowColor() { return QGuiApplication::palette().color(QPalette::Dark); }
QColor WindowTextColor() { return QGuiApplication::palette().color(QPalette::WindowText); }

}  // namespace controls
