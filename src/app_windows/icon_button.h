#pragma once
// A push button showing an icon centred on its face, without text and without focus: its
// inner bevel sinks while a mouse button is held on it, and a left press followed by a left
// release inside it is a click. The icon is drawn at the monitor's ratio, every edge between
// two of its pixels on a whole device pixel.

#include <functional>

#include "app_windows/panel.h"
#include "icons/icon_pictures.h"

namespace app_windows {

class IconButton : public Panel {
 public:
  IconButton(HWND parent, icon_pictures::Picture icon);

  std::function<void()> OnClick;
  // What a click does, with the pressed look while it runs: for the button's key. What the
  // click throws goes to the exception handler.
  void PressAndRelease();

 protected:
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  void MouseDown();
  void MouseUp();
  icon_pictures::Picture icon_;
  bool clickStarted_ = false;  // a left press that a left release inside may complete
};

}  // namespace app_windows
