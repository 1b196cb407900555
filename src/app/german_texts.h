#pragma once
// Every text of the program is German, the toolkit's own (the file dialog's labels, buttons,
// column heads, menus and the error box's button) included.

#include <QLocale>

class QCoreApplication;

// The program's locale: German as spoken in Germany (decimal comma, day.month.year).
QLocale GermanLocale();

// Installs Qt's German translation on the application and makes German the default locale
// (dates and sizes in the dialog). False when the translation file was not found; the
// dialog's main labels are set in German by the dialog itself either way.
bool InstallGermanTexts(QCoreApplication& app);
