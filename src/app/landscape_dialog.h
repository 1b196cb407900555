#pragma once
// The open-file dialog that picks a scenario's landscape picture.

#include <QSortFilterProxyModel>
#include <QString>

class QFileDialog;
class QWidget;

// True for a name ending in .bmp, .jpg or .jpeg, in any letter case.
bool IsScenarioPictureName(const QString& fileName);

// Lists folders and the files IsScenarioPictureName accepts. Qt splits filter patterns at
// blanks only, so the ";"-joined patterns of the entry above would match nothing; the
// dialog's own name filter is cleared and this model does the filtering instead. Sizes and
// modification times are shown in German formats ("8,54 KiB", "15.12.26 17:47"), whatever
// the system's locale.
class ScenarioPictureFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  static constexpr int kSizeColumn = 1, kDateColumn = 3;  // the file model's columns

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 public:
  QVariant data(const QModelIndex& index, int role) const override;
};

// A non-native dialog titled layout::kDialogTitle showing its one file type, labelled in
// German, that accepts names of files that do not exist and gives the full path of the
// chosen file. Shown, it is wide enough for its detail view to show every column whole, as
// far as the screen allows.
QFileDialog* CreateLandscapeDialog(QWidget* parent);
