#pragma once
// A panel: a face framed by an outer and an inner bevel, in the system's button-face colour.
// The frames and viewports of the main window, and the base of its buttons.

#include "app_windows/window_object.h"

namespace app_windows {

enum class Bevel { None, Lowered, Raised };

class Panel : public WindowObject {
 public:
  Panel(HWND parent, Bevel outer, Bevel inner = Bevel::None);

  Bevel BevelInner() const { return inner_; }
  void SetBevelInner(Bevel bevel);

  int Tag = 0;  // free for the program's use

 protected:
  Panel() = default;
  void CreatePanel(const wchar_t* className, UINT classStyle, HWND parent, Bevel outer, Bevel inner);
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The bevels, each one logical pixel wide, and the face.
  virtual void Paint(HDC dc, const RECT& client);

 private:
  Bevel outer_ = Bevel::Raised, inner_ = Bevel::None;
};

// Fills rect in a colour given as 0x00BBGGRR.
void Fill(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace app_windows
