// Prints the column heads of the open dialog as the program makes it, with the German texts the
// system provides, one a line, after the line "translation: FILE" naming the translation file
// they came from. For the test of the installed package (install_test.sh).

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTranslator>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "app/german_texts.h"
#include "app/landscape_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!InstallGermanTexts(app)) {
    std::fprintf(stderr, "dialog_heads: no German translation of the toolkit\n");
    return 1;
  }
  for (const QTranslator* translator : app.findChildren<QTranslator*>())
    std::printf("translation: %s\n", translator->filePath().toLocal8Bit().constData());
  const std::unique_ptr<QFileDialog> dialog(CreateLandscapeDialog(nullptr));
  for (const QTreeView* view : dialog->findChildren<QTreeView*>())
    for (int column = 0; column < view->header()->count(); ++column)
      std::printf("%s\n", view->model()->headerData(column, Qt::Horizontal).toString().toUtf8().constData());
  return 0;
}
