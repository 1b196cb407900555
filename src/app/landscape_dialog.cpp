#include "app/landscape_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

#include "scenario/names.h"

bool IsScenarioPictureName(const QString& fileName) { return scenario::IsLandscapeName(fileName.toStdString()); }

bool ScenarioPictureFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr) return true;
  const QModelIndex index = files->index(sourceRow, 0, sourceParent);
  return files->isDir(index) || IsScenarioPictureName(files->fileName(index));
}

namespace {

// The dialog hands its entry's ";"-joined patterns to its file model as one pattern; take it
// back off so that the proxy alone decides.
void ClearModelNameFilters(QFileDialog* dialog) {
  if (auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel()))
    files->setNameFilters({});
}

}  // namespace

QFileDialog* CreateLandscapeDialog(QWidget* parent) {
  auto* dialog = new QFileDialog(parent, QStringLiteral("Landschaftsbild einlesen"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file comes back too
  dialog->setProxyModel(new ScenarioPictureFilter(dialog));
  dialog->setNameFilter(QString::fromUtf8(kLandscapeFilter));
  // German whether or not Qt's German translation is installed; the rest of the dialog's
  // texts come from that translation.
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Datei&name:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Dateien des Typs:"));
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("&Öffnen"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  ClearModelNameFilters(dialog);
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog] { ClearModelNameFilters(dialog); });
  return dialog;
}
