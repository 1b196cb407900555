#include "app/landscape_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <memory>
#include <set>

namespace {

TEST(LandscapeDialog, shows_one_entry_and_lists_folders_and_pictures_in_any_letter_case) {
  QTemporaryDir dir;
  for (const char* name : {"a.BMP", "b.jpg", "c.Jpeg", "d.txt", "e.bmp.bak", "f.QX1"}) {
    QFile file(dir.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));

  std::unique_ptr<QFileDialog> dialog(CreateLandscapeDialog(nullptr));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Landschaftsbild einlesen"));
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Szenario-Dateien (*.BMP;*.JPG;*.JPEG)")});
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);  // a missing file's name is accepted

  dialog->setDirectory(dir.path());
  QAbstractProxyModel* proxy = dialog->proxyModel();
  auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  ASSERT_NE(files, nullptr);
  // The file model reads folders in the background.
  const QModelIndex folder = files->index(dir.path());
  QElapsedTimer waited;
  waited.start();
  std::set<QString> listed;
  while (waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QModelIndex shown = proxy->mapFromSource(folder);
    listed.clear();
    for (int row = 0; row < proxy->rowCount(shown); ++row)
      listed.insert(proxy->index(row, 0, shown).data().toString());
    if (listed.size() >= 4) break;
  }
  EXPECT_EQ(listed, (std::set<QString>{"a.BMP", "b.jpg", "c.Jpeg", "sub"}));
}

}  // namespace
