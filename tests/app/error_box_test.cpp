#include "app/error_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace {

// One critical box with the message as given and one OK button, wide enough for its title
// beside the title-bar buttons whatever the message's length; the width takes effect as the
// box is shown and sizes itself.
TEST(ErrorBox, one_box_with_the_text_as_given_and_room_for_the_whole_title) {
  const QString title = QStringLiteral("szenkonv");
  const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
  EXPECT_GE(ErrorBoxMinimumWidth(title), titleFont.horizontalAdvance(title) + 6 * 24);
  for (const char* text : {"Bitmap ist ungültig.", "Datei \"/tmp/a/hafen.qx1\" kann nicht geöffnet werden. "
                                                   "Das System kann die angegebene Datei nicht finden."}) {
    SCOPED_TRACE(text);
    const auto box = CreateErrorBox(nullptr, title, QString::fromUtf8(text));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), title);
    EXPECT_EQ(box->text(), QString::fromUtf8(text));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    int shownWidth = 0;
    QTimer::singleShot(0, box.get(), [&] {
      shownWidth = box->width();
      box->accept();
    });
    box->exec();
    EXPECT_GE(shownWidth, ErrorBoxMinimumWidth(title));
  }
}

}  // namespace
