#pragma once
// The error box: a modal box with the stop icon, the message and one OK button, headed by the
// application's title.

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// The box, not yet shown. It is at least as wide as ErrorBoxMinimumWidth, so that a
// compositor that draws the title bar inside the window (mutter's Wayland clients draw their
// own) has room for the whole title beside its buttons.
std::unique_ptr<QMessageBox> CreateErrorBox(QWidget* parent, const QString& title, const QString& text);

// The title's width in the title-bar font, with room for three title-bar buttons on each side
// of it (titles are centred between the buttons on some desktops), in logical pixels.
int ErrorBoxMinimumWidth(const QString& title);
