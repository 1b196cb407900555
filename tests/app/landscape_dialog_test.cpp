#include "app/landscape_dialog.h"

#include "app/german_texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QDateTime>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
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

// Every text a user reads in the dialog is German; the title and the entry stay as they are.
TEST(LandscapeDialog, speaks_german_throughout) {
  ASSERT_TRUE(InstallGermanTexts(*QCoreApplication::instance()));  // qt6-translations-l10n
  std::unique_ptr<QFileDialog> dialog(CreateLandscapeDialog(nullptr));
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Landschaftsbild einlesen"));
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Szenario-Dateien (*.BMP;*.JPG;*.JPEG)")});

  std::set<QString> texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) texts.insert(label->text());
  for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (!button->text().isEmpty()) texts.insert(button->text());
    if (!button->toolTip().isEmpty()) texts.insert(button->toolTip());
  }
  for (const QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
    if (const QAbstractItemModel* model = view->model())
      for (int column = 0; column < model->columnCount(); ++column)
        texts.insert(model->headerData(column, Qt::Horizontal).toString());
  for (const char* german : {"Suchen in:", "Datei&name:", "Dateien des Typs:", "&Öffnen", "Abbrechen", "Größe"})
    EXPECT_TRUE(texts.count(QString::fromUtf8(german))) << german;
  for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Open", "Open", "Cancel", "&Cancel",
                              "Size", "Back", "Parent Directory", "Detail View", "List View"})
    EXPECT_FALSE(texts.count(QString::fromUtf8(english))) << english;
}

// Sizes and times in German formats whatever the system's locale, and every column of the
// detail view wide enough for its head and its entries.
TEST(LandscapeDialog, german_sizes_and_dates_and_columns_wide_enough) {
  ASSERT_TRUE(InstallGermanTexts(*QCoreApplication::instance()));
  QTemporaryDir dir;
  {
    QFile file(dir.path() + "/hafen.bmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(8745, 'x')), 8745);
    ASSERT_TRUE(file.flush());
    file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(9, 5)), QFileDevice::FileModificationTime);
  }
  std::unique_ptr<QFileDialog> dialog(CreateLandscapeDialog(nullptr));
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setDirectory(dir.path());
  dialog->show();
  QAbstractProxyModel* proxy = dialog->proxyModel();
  auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  ASSERT_NE(files, nullptr);
  QModelIndex name;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000 && !name.isValid()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QModelIndex shown = proxy->mapFromSource(files->index(dir.path()));
    if (proxy->rowCount(shown) == 1) name = proxy->index(0, 0, shown);
  }
  ASSERT_TRUE(name.isValid());
  EXPECT_EQ(name.siblingAtColumn(ScenarioPictureFilter::kSizeColumn).data().toString(), QStringLiteral("8,54 KiB"));
  EXPECT_EQ(name.siblingAtColumn(ScenarioPictureFilter::kDateColumn).data().toString(), QStringLiteral("15.12.26 09:05"));

  QTreeView* details = nullptr;
  for (QTreeView* view : dialog->findChildren<QTreeView*>())
    if (view->model() == proxy) details = view;
  ASSERT_NE(details, nullptr);
  QHeaderView* header = details->header();
  ASSERT_EQ(header->count(), 4);
  const QFontMetrics metrics(header->font());
  for (int column = 0; column < header->count(); ++column) {
    const QString head = proxy->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(head.toStdString());
    EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(head) + 2 * metrics.averageCharWidth());
    if (column == 0) continue;
    const QString entry = name.siblingAtColumn(column).data().toString();
    EXPECT_GE(header->sectionSize(column), details->fontMetrics().horizontalAdvance(entry)) << entry.toStdString();
  }

  // And the view shows them whole: each column, its entries' icons and texts included, lies
  // inside the view, with no horizontal scrollbar to hide one; the dialog stays on the screen.
  // Events may sort the model again, which leaves earlier indexes dangling: look the file up anew.
  QCoreApplication::processEvents();
  const QModelIndex shown = proxy->mapFromSource(files->index(dir.path()));
  ASSERT_EQ(proxy->rowCount(shown), 1);
  name = proxy->index(0, 0, shown);
  EXPECT_FALSE(details->horizontalScrollBar()->isVisible());
  for (int column = 0; column < header->count(); ++column) {
    SCOPED_TRACE(proxy->headerData(column, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(header->sectionSize(column), details->sizeHintForIndex(name.siblingAtColumn(column)).width());
    EXPECT_GE(header->sectionViewportPosition(column), 0);
    EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), details->viewport()->width());
  }
  EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
      << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
}

}  // namespace
