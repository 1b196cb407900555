#include "app/error_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A title-bar button of the decorations desktops draw, with its margin (logical pixels).
constexpr int kTitleButtonWidth = 32;

}  // namespace

int ErrorBoxMinimumWidth(const QString& title) {
  const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
  return metrics.horizontalAdvance(title) + 2 * 3 * kTitleButtonWidth;
}

std::unique_ptr<QMessageBox> CreateErrorBox(QWidget* parent, const QString& title, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  // The box sizes itself from its layout's minimum whenever it is shown (a minimum width set
  // on the box is overridden), so the width goes in as a spacer across the layout's columns.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(ErrorBoxMinimumWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  return box;
}
