#include "app/app_title.h"

#include <QCoreApplication>

#include "layout/application_title.h"

QString ApplicationTitle(const QString& programPath) {
  return QString::fromStdU16String(layout::ApplicationTitle(programPath.toStdU16String(), [](std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toLower().toStdU16String();
  }));
}

QString ApplicationTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()); }
