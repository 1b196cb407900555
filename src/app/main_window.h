#pragma once
// The program's one window: the landscape view, the strip band with the button column, the
// handlers behind the buttons and the drag handlers of the two visible images. The scenario
// state lives here; the engine (scenario/) works on it and the window shows it, each picture
// at a place of the window's own.

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "controls/control.h"
#include "controls/exception_hook.h"
#include "layout/window_layout.h"
#include "scenario/scenario.h"

class TIconButton;
class TImage;
class TPanel;
class QScreen;

class TftMain : public QWidget, public scenario::Progress {
  Q_OBJECT

 public:
  explicit TftMain(QWidget* parent = nullptr);
  ~TftMain() override;

  // The controls, parent before children, in creation order (later siblings lie on top).
  TPanel* pBld;   // frame of the landscape view; Tag = landscape kind
  TPanel* rBld;   // its viewport
  TImage* iBl2;   // hidden: a non-BMP landscape as read
  TImage* iBld;   // the landscape
  TPanel* pStr;   // frame of the strip view; Tag = strip form
  TPanel* rStr;   // its viewport
  TImage* iStr;   // the strip shown
  TImage* iSt2;   // scratch pictures of the conversion, below the strip: the colour
  TImage* iSt3;   // replacements and the strip as it was
  TPanel* pBtn;   // the button column
  TIconButton* bEnd;
  TIconButton* bLad;
  TIconButton* bSav;
  TIconButton* bCnv;

  // The height of the strip band: that of the strip shown, at least layout::kMinBandHeight.
  int BandHeight = layout::kMinBandHeight;

  scenario::Scenario& State() { return scenario_; }
  bool Saving() const { return saving_; }

  // Replaceable in tests. OpenDialog asks for the landscape (the chosen full path, or nothing
  // when cancelled); ErrorBox shows a modal critical box with one OK button.
  std::function<std::optional<std::string>()> OpenDialog;
  std::function<void(const QString& title, const QString& text)> ErrorBox;

  // Handlers.
  void FormCreate(QObject* Sender);
  void FormResize(QObject* Sender);
  void bEndClick(QObject* Sender);
  void bLadClick(QObject* Sender);
  void bCnvClick(QObject* Sender);
  void bSavClick(QObject* Sender);
  void iBldMouseDown(TImage* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void iBldMouseMove(TImage* Sender, TShiftState Shift, int X, int Y);
  void iBldMouseUp(TImage* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);

  // The open dialog's answer (or LoadAtStart's): the chosen path, or nothing when cancelled.
  std::optional<std::string> ChooseLandscape();
  // Between two strips of a save: lays the band out for the strip just converted, shows it
  // and lets pending events run.
  void BetweenStrips() override;

  // Shows the error box for an error that a handler raised.
  void ShowException(std::exception_ptr error);

  // Loads the landscape at path (a full path) as if it had been chosen in the open dialog;
  // errors show in the error box. The file given on the command line.
  void LoadAtStart(const std::string& path);

  // The screen the window opens on: the monitor under the pointer, else the primary one.
  static QScreen* OpeningScreen();
  // True on a Wayland compositor, which places the window and gives its size itself.
  static bool CompositorPlaces();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Gives the five images the sizes of their pictures, the scratch images their places
  // below the strip, and repaints them; the landscape and the strip stay where they were
  // dragged.
  void SyncImages();
  // Gives the band the height of the strip now held and lays the window out for it.
  void LayOutForStrip();
  std::optional<std::string> RunLandscapeDialog();
  void ShowErrorBox(const QString& title, const QString& text);
  void BeginBusy();
  void EndBusy();
  // A close asked for during a save is carried out once the save has ended.
  void CloseIfPending();
  // Once a window manager has framed the window, shrinks the client area so that the frame,
  // title bar and borders included, covers the screen's available area.
  void FitFrameToScreen();

  scenario::Scenario scenario_;
  std::optional<std::string> startChoice_;  // LoadAtStart's answer to the next ChooseLandscape
  QString lastChoice_;  // its folder is where the next dialog of this run opens
  bool fitFramePending_ = false;
  controls::ExceptionHandler previousHandler_;

  // The drag state, one for both images.
  bool Dragging = false;
  int DragStartX = 0;
  int DragStartY = 0;

  bool saving_ = false;
  bool closePending_ = false;
  bool busy_ = false;
};
