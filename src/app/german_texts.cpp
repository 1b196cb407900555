#include "app/german_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QLocale GermanLocale() { return QLocale(QLocale::German, QLocale::Germany); }

bool InstallGermanTexts(QCoreApplication& app) {
  const QLocale german = GermanLocale();
  QLocale::setDefault(german);
  auto* translator = new QTranslator(&app);
  if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  app.installTranslator(translator);
  return true;
}
