#pragma once
// The program's one window, native to Windows: the landscape view, the strip band with the
// button column, the handlers behind the buttons and the drag handlers of the two visible
// images. The scenario state lives here; the engine (scenario/) works on it and the window
// shows it, laid out by the rules every window of the program shares (layout/), in device
// pixels of the monitor it is on.

#include <memory>
#include <optional>
#include <string>

#include "app_windows/icon_button.h"
#include "app_windows/image.h"
#include "app_windows/panel.h"
#include "app_windows/window_object.h"
#include "layout/window_layout.h"
#include "layout/window_texts.h"
#include "scenario/scenario.h"

namespace app_windows {

class TftMain : public WindowObject, public scenario::Progress {
 public:
  TftMain();
  ~TftMain() override;

  // Shows the window as the system asked the program to (a minimised start stays one),
  // otherwise maximised.
  void Show(int showCommand);
  // Ctrl and a button's key do what a click on that button does.
  bool TranslateKey(MSG& message);

  // The controls, parent before children, in creation order (later siblings lie on top).
  std::unique_ptr<Panel> pBld;   // frame of the landscape view; Tag = landscape kind
  std::unique_ptr<Panel> rBld;   // its viewport
  std::unique_ptr<Image> iBl2;   // hidden: a non-BMP landscape as read
  std::unique_ptr<Image> iBld;   // the landscape
  std::unique_ptr<Panel> pStr;   // frame of the strip view; Tag = strip form
  std::unique_ptr<Panel> rStr;   // its viewport
  std::unique_ptr<Image> iStr;   // the strip shown
  std::unique_ptr<Image> iSt2;   // scratch pictures of the conversion, below the strip
  std::unique_ptr<Image> iSt3;
  std::unique_ptr<Panel> pBtn;   // the button column
  std::unique_ptr<IconButton> bEnd, bLad, bSav, bCnv;

  // The height of the strip band in logical pixels: that of the strip shown, at least
  // layout::kMinBandHeight.
  int BandHeight = layout::kMinBandHeight;

  // Handlers.
  void FormCreate();
  void FormResize();
  void bEndClick();
  void bLadClick();
  void bCnvClick();
  void bSavClick();
  void iBldMouseDown(Image* Sender, int X, int Y);
  void iBldMouseMove(Image* Sender, int X, int Y);
  void iBldMouseUp(Image* Sender, int X, int Y);

  // Between two strips of a save: lays the band out for the strip just converted, shows it
  // and lets pending messages run.
  void BetweenStrips() override;
  // Shows the error box for an error that a handler raised.
  void ShowException(std::exception_ptr error);
  // Loads the landscape at path (a full path, UTF-8) as if it had been chosen in the open
  // dialog; errors show in the error box. The file given on the command line.
  void LoadAtStart(const std::string& path);

 protected:
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::optional<std::string> ChooseLandscape();
  // Gives the five images the sizes of their pictures, the scratch images their places below
  // the strip, and repaints them; the landscape and the strip stay where they were dragged.
  void SyncImages();
  void LayOutForStrip();
  void CloseIfPending();
  void SetBusy(bool busy);
  void AddToolTips();
  IconButton* ButtonOf(const layout::ButtonName& name) const;

  scenario::Scenario scenario_;
  HACCEL keys_ = nullptr;
  HICON icon_ = nullptr;
  std::optional<std::string> startChoice_;  // LoadAtStart's answer to the next ChooseLandscape
  std::string lastChoice_;  // its folder is where the next dialog of this run opens

  // The drag state, one for both images.
  bool Dragging = false;
  int DragStartX = 0;
  int DragStartY = 0;

  bool saving_ = false;
  bool closePending_ = false;
  bool busy_ = false;
};

}  // namespace app_windows
