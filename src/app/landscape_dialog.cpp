#include "app/landscape_dialog.h"

#include <QFileDialog>
#include <QDateTime>
#include <QEvent>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <iterator>

#include "app/german_texts.h"

#include "layout/window_texts.h"
#include "scenario/names.h"

bool IsScenarioPictureName(const QString& fileName) { return scenario::IsLandscapeName(fileName.toStdString()); }

bool ScenarioPictureFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr) return true;
  const QModelIndex index = files->index(sourceRow, 0, sourceParent);
  return files->isDir(index) || IsScenarioPictureName(files->fileName(index));
}

QVariant ScenarioPictureFilter::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole) return QSortFilterProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  // The file model formats both in the system's locale.
  switch (source.column()) {
    case kSizeColumn:
      if (files->isDir(source)) break;
      return GermanLocale().formattedDataSize(files->size(source));
    case kDateColumn:
      return GermanLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default: break;
  }
  return QSortFilterProxyModel::data(index, role);
}

namespace {

// Every column of the detail view at least as wide as its head and a wide entry of its own.
void FitColumns(QFileDialog* dialog) {
  const QLocale german = GermanLocale();
  // The type column shows the file kind's description, in the language of the desktop.
  QString widestType;
  const QMimeDatabase kinds;
  for (const char* kind : {"image/bmp", "image/jpeg", "inode/directory"}) {
    const QString text = kinds.mimeTypeForName(QLatin1String(kind)).comment();
    if (text.size() > widestType.size()) widestType = text;
  }
  const QString samples[] = {QString(), german.formattedDataSize(999'999'999), widestType,
                             german.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
  for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const QFontMetrics headMetrics(header->font());
    for (int column = 0; column < header->count(); ++column) {
      const QString head = header->model()->headerData(column, Qt::Horizontal).toString();
      int width = std::max(header->sectionSizeHint(column),
                           headMetrics.horizontalAdvance(head) + 2 * headMetrics.averageCharWidth());
      if (column < int(std::size(samples)) && !samples[column].isEmpty())
        width = std::max(width, metrics.horizontalAdvance(samples[column]) + 2 * metrics.averageCharWidth());
      if (header->sectionSize(column) < width) header->resizeSection(column, width);
    }
  }
}

// Widens the dialog, as it is shown, until its detail view shows every column whole with no
// horizontal scrollbar (a keyboard alone cannot widen a column), as far as the screen's
// available width allows. The columns are known only once the dialog has laid itself out.
class ColumnsWhole : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog == nullptr || event->type() != QEvent::Show) return false;
    int missing = 0;
    for (const QTreeView* view : dialog->findChildren<QTreeView*>()) {
      // Room for the vertical scrollbar too, which a longer folder brings.
      const int scrollbar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
      const int room = view->viewport()->width() - (view->verticalScrollBar()->isVisible() ? 0 : scrollbar);
      missing = std::max(missing, view->header()->length() - room);
    }
    if (missing <= 0) return false;
    int width = dialog->width() + missing;
    if (const QScreen* screen = dialog->screen()) width = std::min(width, screen->availableGeometry().width());
    dialog->resize(width, dialog->height());
    return false;
  }
};

// The dialog hands its entry's ";"-joined patterns to its file model as one pattern; take it
// back off so that the proxy alone decides.
void ClearModelNameFilters(QFileDialog* dialog) {
  if (auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel()))
    files->setNameFilters({});
}

}  // namespace

QFileDialog* CreateLandscapeDialog(QWidget* parent) {
  auto* dialog = new QFileDialog(parent, QString::fromUtf8(layout::kDialogTitle));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file comes back too
  dialog->setProxyModel(new ScenarioPictureFilter(dialog));
  dialog->setNameFilter(QString::fromUtf8(layout::kLandscapeFilter));
  // German whether or not Qt's German translation is installed; the rest of the dialog's
  // texts come from that translation.
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Datei&name:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Dateien des Typs:"));
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("&Öffnen"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  ClearModelNameFilters(dialog);
  FitColumns(dialog);
  dialog->installEventFilter(new ColumnsWhole(dialog));
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog] { ClearModelNameFilters(dialog); });
  return dialog;
}
