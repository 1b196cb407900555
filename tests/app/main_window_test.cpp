#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <new>

#include "app/app_title.h"
#include "controls/icon_button.h"
#include "controls/image.h"
#include "controls/panel.h"
#include "errors/errors.h"
#include "mouse.h"
#include "scenario/scenario_files.h"

namespace {

using fixture::Bmp24;

void Write(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A scenario on disk: a 60 x 130 landscape and strip 1 of 40 x 120 in mask form (black
// marker, offset 0), stored under lower-case names.
struct ScenarioFiles {
  QTemporaryDir dir;
  QString landscape;

  ScenarioFiles() {
    landscape = dir.path() + "/land.bmp";
    Write(landscape, Bmp24(60, 130, [](int x, int y) { return RGB(uint8_t(x), uint8_t(y), 7); }));
    Write(dir.path() + "/land.qx1", Bmp24(40, 120, [](int x, int y) -> TColor {
            if (x >= 36) return clBlack;               // offset code: every digit 0
            if (x == 35) return y == 0 ? clBlack : clWhite;  // form marker: mask form
            return (x + y) % 3 ? clWhite : clBlack;    // the mask
          }));
  }
};

// A window of a known client size, its error box and dialog replaced.
struct Window {
  TftMain w;
  std::vector<std::pair<QString, QString>> boxes;
  int dialogs = 0;
  std::optional<std::string> choice;

  Window() {
    w.ErrorBox = [this](const QString& title, const QString& text) { boxes.emplace_back(title, text); };
    w.OpenDialog = [this] {
      ++dialogs;
      return choice;
    };
    w.show();
    w.resize(1000, 700);
  }
};

TEST(MainWindow, starts_with_nothing_loaded_and_the_band_at_96) {
  Window win;
  TftMain& w = win.w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrom Szenario Konverter"));
  EXPECT_EQ(w.BandHeight, 96);
  EXPECT_TRUE(w.State().BaseName().empty());
  EXPECT_FALSE(w.iBl2->isVisibleTo(&w));
  EXPECT_EQ(w.pBtn->geometry(), QRect(972, 600, 28, 100));
  EXPECT_EQ(w.rBld->geometry(), QRect(2, 2, 996, 596));
  EXPECT_EQ(w.bEnd->geometry(), QRect(2, 74, 24, 26));
  // Later buttons lie above earlier ones where they overlap.
  EXPECT_EQ(w.pBtn->childAt(10, 26), w.bCnv);  // bLad's bottom rows
  EXPECT_EQ(w.pBtn->childAt(10, 75), w.bSav);  // bEnd's top rows
}

TEST(MainWindow, buttons_carry_german_names_but_show_no_text_and_take_no_focus) {
  Window win;
  TftMain& w = win.w;
  const struct {
    TIconButton* button;
    const char* name;
    const char* toolTip;
  } buttons[] = {{w.bLad, "Landschaft laden", "Landschaft laden (Strg+O)"},
                 {w.bCnv, "Umwandeln", "Umwandeln (Strg+U)"},
                 {w.bSav, "Speichern", "Speichern (Strg+S)"},
                 {w.bEnd, "Beenden", "Beenden (Strg+Q)"}};
  for (const auto& [button, name, toolTip] : buttons) {
    SCOPED_TRACE(name);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(toolTip));
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8(name));
    EXPECT_TRUE(button->Caption().isEmpty());
    EXPECT_FALSE(button->FrontText());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  }
  // Nothing in the window can take the keyboard focus.
  for (QWidget* child : w.findChildren<QWidget*>()) EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
}

TEST(MainWindow, error_of_a_handler_shows_one_box_with_full_stop_and_application_title) {
  const struct {
    std::exception_ptr error;
    const char* text;
  } cases[] = {
      {std::make_exception_ptr(EInvalidGraphic("Bitmap ist ungültig")), "Bitmap ist ungültig."},
      {std::make_exception_ptr(std::bad_alloc()), "Systemressourcen erschöpft."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Window win;
    win.w.OpenDialog = [&]() -> std::optional<std::string> { std::rethrow_exception(c.error); };
    mouse::Click(win.w.bLad);
    ASSERT_EQ(win.boxes.size(), 1u);
    EXPECT_EQ(win.boxes[0].first, ApplicationTitle());
    EXPECT_EQ(win.boxes[0].second, QString::fromUtf8(c.text));
    EXPECT_EQ(win.w.bLad->BevelInner(), bvLowered);  // the failed click leaves it pressed
    EXPECT_TRUE(win.w.State().BaseName().empty());
  }
}

TEST(MainWindow, load_through_the_dialog_lays_the_window_out_for_the_strip) {
  ScenarioFiles files;
  Window win;
  TftMain& w = win.w;
  win.choice = QFile::encodeName(files.landscape).toStdString();
  mouse::Click(w.bLad);
  ASSERT_TRUE(win.boxes.empty()) << win.boxes[0].second.toStdString();
  EXPECT_EQ(win.dialogs, 1);
  EXPECT_EQ(w.iBld->geometry(), QRect(0, 0, 60, 130));
  EXPECT_EQ(w.iStr->geometry(), QRect(0, 0, 40, 120));
  EXPECT_EQ(w.iSt2->geometry(), QRect(0, 120, 40, 120));
  EXPECT_EQ(w.iSt3->geometry(), QRect(0, 240, 40, 120));
  EXPECT_EQ(w.BandHeight, 120);
  EXPECT_EQ(w.pBtn->geometry(), QRect(972, 576, 28, 124));
  EXPECT_EQ(w.rStr->geometry(), QRect(2, 2, 968, 120));
  EXPECT_EQ(w.pBld->geometry(), QRect(0, 0, 1000, 576));
  EXPECT_EQ(w.bEnd->geometry(), QRect(2, 92, 24, 32));
  EXPECT_EQ(w.pBld->Tag, 1);  // a 24-bit BMP landscape
  EXPECT_EQ(w.pStr->Tag, 1);  // mask form
  EXPECT_EQ(w.bLad->BevelInner(), bvRaised);

  // Cancelling the dialog changes nothing.
  const std::string base = w.State().BaseName();
  win.choice.reset();
  mouse::Click(w.bLad);
  EXPECT_EQ(w.State().BaseName(), base);
  EXPECT_EQ(w.iBld->geometry(), QRect(0, 0, 60, 130));

  // A load that fails leaves the window as it was: the scenario, its band and its layout.
  const QString broken = files.dir.path() + "/kaputt.bmp";
  Write(broken, {'B', 'M', 1, 2});
  win.choice = QFile::encodeName(broken).toStdString();
  mouse::Click(w.bLad);
  ASSERT_EQ(win.boxes.size(), 1u);
  EXPECT_EQ(w.State().BaseName(), base);
  EXPECT_EQ(w.BandHeight, 120);
  EXPECT_EQ(w.iBld->geometry(), QRect(0, 0, 60, 130));
  EXPECT_EQ(w.iStr->geometry(), QRect(0, 0, 40, 120));
  EXPECT_EQ(w.iSt2->geometry(), QRect(0, 120, 40, 120));
  EXPECT_EQ(w.rStr->geometry(), QRect(2, 2, 968, 120));
}

// The real dialog: a name typed into it, then Open. Once the load has returned nothing of the
// dialog is left: no dialog, no completion list, no other window on the screen.
TEST(MainWindow, nothing_of_the_dialog_outlives_the_load) {
  ScenarioFiles files;
  Window win;
  TftMain& w = win.w;
  w.OpenDialog = nullptr;  // the program's own dialog
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    bool typed = false;
    QString offered;
    QTimer::singleShot(0, &w, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      offered = dialog->directory().absolutePath();
      EXPECT_TRUE(name->text().isEmpty());
      // Part of the name first, so that the completion list has something to offer.
      name->setText(files.dir.path() + "/la");
      QTest::keyClicks(name, QStringLiteral("nd.bmp"));
      typed = true;
      QTest::keyClick(name, Qt::Key_Return);
    });
    mouse::Click(w.bLad);
    ASSERT_TRUE(typed);
    ASSERT_TRUE(win.boxes.empty()) << win.boxes[0].second.toStdString();
    EXPECT_EQ(w.iBld->geometry(), QRect(0, 0, 60, 130));
    if (load == 1) {
      EXPECT_EQ(offered, files.dir.path());  // opens where the last load was
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.findChildren<QFileDialog*>().isEmpty());
    EXPECT_TRUE(w.findChildren<QCompleter*>().isEmpty());
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_TRUE(top == &w || !top->isVisible()) << top->metaObject()->className();
  }
}

TEST(MainWindow, left_drag_stays_within_the_viewport_and_a_resize_puts_images_back) {
  Window win;
  TftMain& w = win.w;
  w.State().Landscape.Bitmap().SetSize(2000, 1500);
  w.FormResize(&w);
  mouse::Press(w.iBld, {100, 100});
  mouse::Move(w.iBld, {-400, -200}, Qt::LeftButton);
  EXPECT_EQ(w.iBld->pos(), QPoint(-500, -300));
  mouse::Move(w.iBld, {-2000, -2000}, Qt::LeftButton);  // captured: far outside the image
  EXPECT_EQ(w.iBld->pos(), QPoint(-1004, -904));
  mouse::Release(w.iBld, {-2000, -2000});
  mouse::Move(w.iBld, {500, 500});  // no drag after the release
  EXPECT_EQ(w.iBld->pos(), QPoint(-1004, -904));

  w.resize(1001, 700);
  EXPECT_EQ(w.iBld->pos(), QPoint(0, 0));
  EXPECT_EQ(w.iBld->size(), QSize(2000, 1500));
}

TEST(MainWindow, uncaptured_right_release_decides_whether_the_drag_goes_on) {
  const struct {
    const char* name;
    bool releaseOverStrip;  // else over the frame of pBld, which is no image
    int stripLeft;
  } cases[] = {
      {"released over the landscape frame: the drag goes on over the strip", false, -20},
      {"released over the strip: the strip ends the drag", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window win;
    TftMain& w = win.w;
    w.State().Landscape.Bitmap().SetSize(2000, 1500);
    w.State().Strip.Bitmap().SetSize(2000, 40);
    w.FormResize(&w);
    mouse::Press(w.iBld, {50, 10}, Qt::RightButton);
    const QPoint target = c.releaseOverStrip ? w.iStr->mapTo(&w, QPoint(5, 5)) : w.pBld->mapTo(&w, QPoint(1, 1));
    // Qt reports the release to the pressed image, position relative to it.
    mouse::Release(w.iBld, w.iBld->mapFrom(&w, target), Qt::RightButton);
    EXPECT_EQ(w.iBld->pos(), QPoint(0, 0));
    mouse::Move(w.iStr, {30, 5});  // no button held
    EXPECT_EQ(w.iStr->pos(), QPoint(c.stripLeft, 0));  // measured from the point pressed on iBld
  }
}

TEST(MainWindow, close_during_a_save_waits_for_its_end_and_a_load_then_is_ignored) {
  ScenarioFiles files;
  Window win;
  TftMain& w = win.w;
  win.choice = QFile::encodeName(files.landscape).toStdString();
  mouse::Click(w.bLad);
  ASSERT_TRUE(win.boxes.empty());
  ASSERT_EQ(win.dialogs, 1);

  // Runs when the save lets pending events through, as a user's clicks would.
  bool ranDuringSave = false, visibleAfterEnd = false;
  QMetaObject::invokeMethod(
      &w,
      [&] {
        ranDuringSave = w.Saving();
        mouse::Click(w.bEnd);
        visibleAfterEnd = w.isVisible();
        mouse::Click(w.bLad);
        mouse::Click(w.bSav);
      },
      Qt::QueuedConnection);
  mouse::Click(w.bSav);

  EXPECT_TRUE(ranDuringSave);
  EXPECT_TRUE(visibleAfterEnd);  // held while the save runs
  EXPECT_EQ(win.dialogs, 1);     // the load asked for during the save never ran
  EXPECT_TRUE(win.boxes.empty());
  EXPECT_FALSE(w.Saving());
  EXPECT_FALSE(w.isVisible());  // closed once the save had ended
  EXPECT_TRUE(QFile::exists(files.dir.path() + "/LAND###A.qx1")) << QDir(files.dir.path()).entryList().join(" ").toStdString();
}

// Between the strips of a save the band takes the height of the strip just converted before
// the window shows it; the scratch images lie below that strip.
TEST(MainWindow, a_save_lays_the_band_out_for_each_strip_it_shows) {
  struct Recording : TftMain {
    std::vector<int> bands;
    std::vector<QRect> replacements;
    void BetweenStrips() override {
      TftMain::BetweenStrips();
      bands.push_back(BandHeight);
      EXPECT_EQ(rStr->height(), BandHeight);
      replacements.push_back(iSt2->geometry());
    }
  };
  ScenarioFiles files;
  Write(files.dir.path() + "/land.qx2", Bmp24(40, 150, [](int x, int y) -> TColor {
          if (x >= 36) return clBlack;
          if (x == 35) return y == 0 ? clBlack : clWhite;
          return clWhite;
        }));
  Recording w;
  std::vector<QString> boxes;
  w.ErrorBox = [&](const QString&, const QString& text) { boxes.push_back(text); };
  w.show();
  w.resize(1000, 700);
  w.LoadAtStart(QFile::encodeName(files.landscape).toStdString());
  ASSERT_TRUE(boxes.empty()) << boxes[0].toStdString();
  ASSERT_EQ(w.BandHeight, 120);
  mouse::Click(w.bSav);
  ASSERT_TRUE(boxes.empty()) << boxes[0].toStdString();
  EXPECT_EQ(w.bands, (std::vector<int>{120, 150}));
  EXPECT_EQ(w.replacements, (std::vector<QRect>{QRect(0, 120, 40, 120), QRect(0, 150, 40, 150)}));
  EXPECT_EQ(w.BandHeight, 150);
  EXPECT_EQ(w.iSt3->geometry(), QRect(0, 300, 40, 150));
}

// Ctrl+O, Ctrl+U, Ctrl+S and Ctrl+Q do what a click on the load, convert, save and end buttons
// does: the same state after each step, and the same files.
TEST(MainWindow, shortcuts_do_what_clicks_on_their_buttons_do) {
  ScenarioFiles byKey, byClick;
  Window keys, clicks;
  keys.choice = QFile::encodeName(byKey.landscape).toStdString();
  clicks.choice = QFile::encodeName(byClick.landscape).toStdString();
  keys.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&keys.w));
  const auto stripPixels = [](TftMain& w) {
    const TBitmap& b = w.State().Strip.Bitmap();
    std::vector<uint8_t> rgb(size_t(b.Width()) * 3 * b.Height());
    for (int y = 0; y < b.Height(); ++y) b.ReadRow24(y, 0, b.Width(), rgb.data() + size_t(y) * b.Width() * 3);
    return rgb;
  };
  const struct {
    Qt::Key key;
    TIconButton* TftMain::*button;
  } steps[] = {{Qt::Key_O, &TftMain::bLad}, {Qt::Key_U, &TftMain::bCnv}, {Qt::Key_S, &TftMain::bSav}};
  for (const auto& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    QTest::keyClick(&keys.w, step.key, Qt::ControlModifier);
    mouse::Click(clicks.w.*step.button);
    EXPECT_EQ(keys.dialogs, clicks.dialogs);
    EXPECT_TRUE(keys.boxes.empty());
    EXPECT_EQ(keys.w.State().StripForm, clicks.w.State().StripForm);
    EXPECT_EQ(stripPixels(keys.w), stripPixels(clicks.w));
    EXPECT_EQ((keys.w.*step.button)->BevelInner(), bvRaised);  // pressed and released
  }
  EXPECT_EQ(keys.dialogs, 1);
  EXPECT_EQ(keys.w.State().StripForm, scenario::StripForm::Mask);
  const QStringList written = QDir(byKey.dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(written, QDir(byClick.dir.path()).entryList(QDir::Files, QDir::Name));
  EXPECT_TRUE(written.contains("LAND###A.qx1")) << written.join(" ").toStdString();
  for (const QString& name : written) {
    QFile a(byKey.dir.path() + "/" + name), b(byClick.dir.path() + "/" + name);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
  }
  QTest::keyClick(&keys.w, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(keys.w.isVisible());
}

// A failing action behind a shortcut shows its error box and leaves the button pressed, as a
// failing click does; a held key acts once.
TEST(MainWindow, failing_shortcut_shows_the_box_and_a_held_key_acts_once) {
  Window win;
  win.w.OpenDialog = [&]() -> std::optional<std::string> {
    ++win.dialogs;
    errors::ThrowInvalidBitmap();
  };
  win.w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win.w));
  QTest::keyPress(&win.w, Qt::Key_O, Qt::ControlModifier);
  QTest::keyPress(&win.w, Qt::Key_O, Qt::ControlModifier, -1);
  QTest::simulateEvent(&win.w, true, Qt::Key_O, Qt::ControlModifier, QString(), /*repeat=*/true);
  QTest::keyRelease(&win.w, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(win.boxes.size(), 2u);  // two presses, the auto-repeat ignored
  EXPECT_EQ(win.dialogs, 2);
  EXPECT_EQ(win.boxes[0].second, QStringLiteral("Bitmap ist ungültig."));
  EXPECT_EQ(win.w.bLad->BevelInner(), bvLowered);
}

// A file name holding control characters shows in the error box quoted as `ls` quotes it, by
// the same rule as in the batch command's lines: here strip 1, missing, by its derived name.
TEST(MainWindow, control_characters_in_a_file_name_show_quoted_in_the_box) {
  const struct {
    const char* landscape;
    const char* shownStrip;
  } cases[] = {
      {"/a\033[2Jb.bmp", "/A'$'\\033''[2JB.QX1'"},
      {"/z\nq\x01.bmp", "/Z'$'\\n''Q'$'\\001''.QX1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownStrip);
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    Write(QFile::decodeName(QByteArray((folder + c.landscape).c_str())), Bmp24(6, 4, [](int, int) { return clWhite; }));
    Window win;
    win.w.LoadAtStart(folder + c.landscape);
    ASSERT_EQ(win.boxes.size(), 1u);
    EXPECT_EQ(win.boxes[0].second.toStdString(), "Datei '" + folder + c.shownStrip +
                                                     " kann nicht geöffnet werden. Das System kann die angegebene "
                                                     "Datei nicht finden.");
  }
}

// The file named on the command line loads without the dialog, as if chosen in it; its
// errors show in the error box; the next load asks the dialog again.
TEST(MainWindow, load_at_start_takes_the_file_as_the_dialog_would) {
  ScenarioFiles files;
  {
    Window win;
    win.w.LoadAtStart(QFile::encodeName(files.landscape).toStdString());
    EXPECT_EQ(win.dialogs, 0);
    EXPECT_TRUE(win.boxes.empty());
    EXPECT_EQ(win.w.State().StripForm, scenario::StripForm::Mask);
    EXPECT_EQ(win.w.iStr->width(), 40);
    win.choice = std::nullopt;  // a later load asks again
    mouse::Click(win.w.bLad);
    EXPECT_EQ(win.dialogs, 1);
  }
  {
    Window win;
    const QString broken = files.dir.path() + "/kaputt.bmp";
    Write(broken, {'B', 'M', 1, 2});
    win.w.LoadAtStart(QFile::encodeName(broken).toStdString());
    EXPECT_EQ(win.dialogs, 0);
    ASSERT_EQ(win.boxes.size(), 1u);
    EXPECT_EQ(win.boxes[0].first, ApplicationTitle());
    EXPECT_EQ(win.w.State().StripForm, scenario::StripForm::Keyed);
  }
}

// A strip in mask form converted while no landscape is held draws over a white landscape as
// large as the window's landscape image before any load, and the window shows it.
TEST(MainWindow, a_conversion_without_a_landscape_draws_over_white_of_the_landscape_image_size) {
  ScenarioFiles files;
  Window win;
  TftMain& w = win.w;
  w.State().Strip.Bitmap().LoadFromFile(QFile::encodeName(files.dir.path() + "/land.qx1").toStdString());
  w.State().StripForm = scenario::StripForm::Mask;
  mouse::Click(w.bCnv);
  ASSERT_TRUE(win.boxes.empty()) << win.boxes[0].second.toStdString();
  EXPECT_EQ(w.iBld->geometry(), QRect(0, 0, 697, 405));
  EXPECT_EQ(w.State().Landscape.Bitmap().Canvas().Pixels(696, 404), clWhite);
}

}  // namespace
