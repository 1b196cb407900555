#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/app_title.h"
#include "app/error_box.h"
#include "app/landscape_dialog.h"
#include "controls/icon_button.h"
#include "controls/icons.h"
#include "controls/image.h"
#include "controls/panel.h"
#include "controls/system_colors.h"
#include "errors/errors.h"
#include "graphics/picture.h"
#include "layout/window_layout.h"
#include "layout/window_texts.h"
#include "scenario/engine.h"
#include "scenario/error_text.h"

namespace {

void Place(QWidget* control, const layout::Bounds& b) {
  // Extents of a window too small for the band can come out negative; Qt takes them as 0.
  control->setGeometry(b.Left, b.Top, std::max(b.Width, 0), std::max(b.Height, 0));
}

// The client area on a monitor for a frame of these margins.
layout::Bounds ClientFor(const QScreen& screen, const QMargins& frame) {
  const QRect area = screen.availableGeometry();
  return layout::FitClientToArea(layout::Bounds{area.x(), area.y(), area.width(), area.height()},
                                 layout::Margins{frame.left(), frame.top(), frame.right(), frame.bottom()},
                                 screen.devicePixelRatio());
}

// The size of the picture an image shows, in picture pixels; nothing shows as 0 x 0.
QSize PictureSize(const TPicture* picture) {
  const auto* bitmap = picture == nullptr ? nullptr : dynamic_cast<const TBitmap*>(picture->Graphic());
  return bitmap == nullptr ? QSize(0, 0) : QSize(bitmap->Width(), bitmap->Height());
}

// An image at this place, as large as a picture of that size on the screen.
void Place(TImage* image, int left, int top, QSize size) {
  const QSize extent = image->ExtentOf(size.width(), size.height());
  image->setGeometry(left, top, extent.width(), extent.height());
  image->update();
}

// Shows the scenario state on every way out of an engine call, failures included, since a
// failed action leaves whatever it had reached.
class SyncOnExit {
 public:
  explicit SyncOnExit(std::function<void()> sync) : sync_(std::move(sync)) {}
  ~SyncOnExit() { sync_(); }
  SyncOnExit(const SyncOnExit&) = delete;
  SyncOnExit& operator=(const SyncOnExit&) = delete;

 private:
  std::function<void()> sync_;
};

}  // namespace

TftMain::TftMain(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromUtf8(layout::kWindowTitle));
  setFocusPolicy(Qt::NoFocus);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, controls::BtnFaceColor());
  setPalette(colours);
  setAutoFillBackground(true);
  QFont text(QStringLiteral("MS Sans Serif"));
  text.setStyleHint(QFont::SansSerif);
  text.setPixelSize(11);
  setFont(text);

  pBld = new TPanel(this);
  pBld->SetCaption(QStringLiteral("pBld"));
  pBld->SetParentColor(true);
  rBld = new TPanel(pBld);
  rBld->SetBevelOuter(bvNone);
  rBld->SetParentColor(true);
  iBl2 = new TImage(rBld);
  iBl2->hide();
  iBld = new TImage(rBld);

  pStr = new TPanel(this);
  pStr->SetCaption(QStringLiteral("pStr"));
  rStr = new TPanel(pStr);
  rStr->SetBevelOuter(bvNone);
  rStr->SetParentColor(true);
  iStr = new TImage(rStr);
  iSt2 = new TImage(rStr);
  iSt3 = new TImage(rStr);

  pBtn = new TPanel(this);
  pBtn->SetCaption(QStringLiteral("pBtn"));
  bEnd = new TIconButton(pBtn);
  bLad = new TIconButton(pBtn);
  bSav = new TIconButton(pBtn);
  bCnv = new TIconButton(pBtn);
  bEnd->SetIcon(icons::EndIcon());
  bLad->SetIcon(icons::LoadIcon());
  bSav->SetIcon(icons::SaveIcon());
  bCnv->SetIcon(icons::ConvertIcon());
  // The buttons show no text and take no focus; their names reach the user as tooltips, with
  // the key that does what a click does, and as names for screen readers.
  for (const layout::ButtonName& name : layout::kButtonNames) {
    TIconButton* button = name.Place == &layout::WindowLayout::bLad   ? bLad
                          : name.Place == &layout::WindowLayout::bCnv ? bCnv
                          : name.Place == &layout::WindowLayout::bSav ? bSav
                                                                      : bEnd;
    button->setToolTip(QString::fromStdString(layout::ToolTip(name)));
    button->setAccessibleName(QString::fromUtf8(name.Name));
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(name.Key)), this);
    shortcut->setAutoRepeat(false);  // a held key acts once
    connect(shortcut, &QShortcut::activated, button, &TIconButton::PressAndRelease);
  }
  bEnd->OnClick = [this](TPanel* sender) { bEndClick(sender); };
  bLad->OnClick = [this](TPanel* sender) { bLadClick(sender); };
  bSav->OnClick = [this](TPanel* sender) { bSavClick(sender); };
  bCnv->OnClick = [this](TPanel* sender) { bCnvClick(sender); };

  scenario_.EmptyLandscapeWidth = layout::kEmptyLandscapeWidth;
  scenario_.EmptyLandscapeHeight = layout::kEmptyLandscapeHeight;
  iBld->SetPicture(&scenario_.Landscape);
  iBl2->SetPicture(&scenario_.LandscapeAsRead);
  iStr->SetPicture(&scenario_.Strip);
  iSt2->SetPicture(&scenario_.Replacements);
  iSt3->SetPicture(&scenario_.StripAsItWas);
  for (TImage* image : {iBld, iStr}) {
    image->OnMouseDown = [this](TImage* s, Qt::MouseButton b, TShiftState k, int x, int y) {
      iBldMouseDown(s, b, k, x, y);
    };
    image->OnMouseMove = [this](TImage* s, TShiftState k, int x, int y) { iBldMouseMove(s, k, x, y); };
    image->OnMouseUp = [this](TImage* s, Qt::MouseButton b, TShiftState k, int x, int y) {
      iBldMouseUp(s, b, k, x, y);
    };
  }

  ErrorBox = [this](const QString& title, const QString& text) { ShowErrorBox(title, text); };
  previousHandler_ = controls::SetExceptionHandler([this](std::exception_ptr e) { ShowException(e); });

  FormCreate(this);
  FormResize(this);  // the first layout, before anything is drawn
}

TftMain::~TftMain() {
  controls::SetExceptionHandler(std::move(previousHandler_));
  EndBusy();
  // The pictures belong to the scenario state, which goes before the child controls do.
  for (TImage* image : {iBld, iBl2, iStr, iSt2, iSt3}) image->SetPicture(nullptr);
}

QScreen* TftMain::OpeningScreen() {
  if (QScreen* under = QGuiApplication::screenAt(QCursor::pos())) return under;
  return QGuiApplication::primaryScreen();
}

bool TftMain::CompositorPlaces() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void TftMain::FormCreate(QObject*) {
  if (CompositorPlaces()) {
    // A Wayland client cannot place its window nor learn the panels' room: it asks to be
    // maximised, and the layout runs on the size the compositor gives.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    fitFramePending_ = false;
  } else {
    // A normal window covering one monitor, not a maximised one. The position is the frame's
    // (move), the size the client area's (resize): until a window manager has put its frame
    // around the window, the client area gets all of the monitor's available area, and
    // FitFrameToScreen then makes room for the frame.
    if (QScreen* screen = OpeningScreen()) {
      const layout::Bounds client = ClientFor(*screen, QMargins());
      setScreen(screen);
      move(client.Left, client.Top);
      resize(client.Width, client.Height);
    }
    fitFramePending_ = true;
  }
  BandHeight = layout::kMinBandHeight;
}

void TftMain::FormResize(QObject*) {
  SyncImages();
  const layout::WindowLayout l = layout::ComputeLayout(width(), height(), BandHeight);
  Place(pBtn, l.pBtn);
  Place(bLad, l.bLad);
  Place(bCnv, l.bCnv);
  Place(bSav, l.bSav);
  Place(bEnd, l.bEnd);
  Place(pStr, l.pStr);
  Place(rStr, l.rStr);
  iStr->move(0, 0);
  Place(pBld, l.pBld);
  Place(rBld, l.rBld);
  iBld->move(0, 0);
}

void TftMain::resizeEvent(QResizeEvent*) {
  FormResize(this);
  FitFrameToScreen();
}

// A window manager reports its frame by moving the client area into it, so a move or a
// resize is the moment to look at the frame again.
void TftMain::moveEvent(QMoveEvent*) { FitFrameToScreen(); }

void TftMain::showEvent(QShowEvent*) { FitFrameToScreen(); }

void TftMain::FitFrameToScreen() {
  if (!fitFramePending_ || !isVisible() || windowHandle() == nullptr) return;
  // A window that starts maximised (or full screen) is the window manager's to place.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    fitFramePending_ = false;
    return;
  }
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;  // no frame (yet): the client area is the whole area
  fitFramePending_ = false;
  const QScreen* screen = windowHandle()->screen();
  if (screen == nullptr) return;
  const layout::Bounds client = ClientFor(*screen, frame);
  setGeometry(client.Left, client.Top, client.Width, client.Height);
}

void TftMain::SyncImages() {
  for (TImage* image : {iBld, iBl2, iStr}) Place(image, image->x(), image->y(), PictureSize(image->Picture()));
  const QSize strip = PictureSize(&scenario_.Strip);
  Place(iSt2, 0, layout::ScratchTop(strip.height(), 1), strip);
  Place(iSt3, 0, layout::ScratchTop(strip.height(), 2), strip);
  pBld->Tag = static_cast<int>(scenario_.LandscapeKind);
  pStr->Tag = static_cast<int>(scenario_.StripForm);
}

void TftMain::bEndClick(QObject*) { close(); }

void TftMain::closeEvent(QCloseEvent* event) {
  if (saving_) {
    // The save runs on to its end; the window closes then.
    closePending_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TftMain::CloseIfPending() {
  if (!closePending_ || saving_) return;
  closePending_ = false;
  close();
}

// A load, a conversion or a second save asked for while a save runs would change the state
// the save goes on using, so each of them is ignored then.
void TftMain::bLadClick(QObject*) {
  if (saving_) return;
  SyncOnExit sync([this] {
    EndBusy();
    SyncImages();
  });
  const std::optional<std::string> chosen = ChooseLandscape();
  if (!chosen) return;
  // The scenario's files planned once; the header facts of files unchanged since the last
  // load are kept.
  scenario::Load(scenario_, *this, scenario::MakePlan(*chosen, {}, &scenario_.Plan));
  LayOutForStrip();
}

void TftMain::bCnvClick(QObject*) {
  if (saving_) return;
  SyncOnExit sync([this] { SyncImages(); });
  scenario::Convert(scenario_);
}

void TftMain::bSavClick(QObject*) {
  if (saving_) return;
  saving_ = true;
  BeginBusy();
  {
    SyncOnExit sync([this] {
      saving_ = false;
      EndBusy();
      SyncImages();
    });
    scenario::Save(scenario_, *this);
  }
  // On failure the error box comes first and ShowException closes afterwards.
  CloseIfPending();
}

void TftMain::LoadAtStart(const std::string& path) {
  startChoice_ = path;
  lastChoice_ = QFile::decodeName(QByteArray::fromStdString(path));  // the next dialog opens there
  try {
    bLadClick(this);
  } catch (...) {
    controls::HandleException(std::current_exception());
  }
  startChoice_.reset();
}

std::optional<std::string> TftMain::ChooseLandscape() {
  std::optional<std::string> path;
  if (startChoice_) {
    path = std::move(startChoice_);
    startChoice_.reset();
  } else {
    path = OpenDialog ? OpenDialog() : RunLandscapeDialog();
  }
  if (path) BeginBusy();  // the picture files are read from here on
  return path;
}

std::optional<std::string> TftMain::RunLandscapeDialog() {
  // A dialog for each load, gone when it returns: its file-name completion list and its
  // background folder reading end with it, so nothing of it is left over the window to eat
  // the next click.
  std::unique_ptr<QFileDialog> dLad(CreateLandscapeDialog(this));
  // The next load starts in the folder of the last one, with an empty name: the dialog
  // reads its folder in the background and would put a pre-set name back as it goes, so a
  // name typed over it would be appended to it.
  if (!lastChoice_.isEmpty()) dLad->setDirectory(QFileInfo(lastChoice_).absolutePath());
  const bool accepted = dLad->exec() == QDialog::Accepted;
  const QStringList chosen = dLad->selectedFiles();
  dLad.reset();
  if (!accepted || chosen.isEmpty()) return std::nullopt;
  lastChoice_ = chosen.first();
  return QFile::encodeName(lastChoice_).toStdString();
}

void TftMain::LayOutForStrip() {
  BandHeight = layout::BandHeightFor(PictureSize(&scenario_.Strip).height());
  FormResize(this);
}

void TftMain::BetweenStrips() {
  LayOutForStrip();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TftMain::iBldMouseDown(TImage*, Qt::MouseButton, TShiftState, int X, int Y) {
  DragStartX = X;
  DragStartY = Y;
  Dragging = true;
}

void TftMain::iBldMouseMove(TImage* Sender, TShiftState, int X, int Y) {
  if (!Dragging) return;
  const QWidget* viewport = Sender->parentWidget();
  // Positions are logical pixels, as is the picture's extent on the screen.
  const QSize size = PictureSize(Sender->Picture());
  const QSize extent = Sender->ExtentOf(size.width(), size.height());
  Sender->move(layout::PanPosition(Sender->x(), X - DragStartX, viewport->width(), extent.width()),
               layout::PanPosition(Sender->y(), Y - DragStartY, viewport->height(), extent.height()));
}

void TftMain::iBldMouseUp(TImage*, Qt::MouseButton, TShiftState, int, int) { Dragging = false; }

void TftMain::ShowException(std::exception_ptr error) {
  const QString text = QString::fromStdString(errors::BoxText(scenario::ErrorText(error)));
  if (ErrorBox) ErrorBox(ApplicationTitle(), text);
  CloseIfPending();
}

void TftMain::ShowErrorBox(const QString& title, const QString& text) {
  CreateErrorBox(this, title, text)->exec();
}

void TftMain::BeginBusy() {
  if (busy_) return;
  busy_ = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TftMain::EndBusy() {
  if (!busy_) return;
  busy_ = false;
  QGuiApplication::restoreOverrideCursor();
}
