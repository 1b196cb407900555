#pragma once
// An image control: shows a picture of the engine from its own top-left corner, each picture
// pixel a square of whole device pixels, and reports mouse presses, moves and releases. A left
// press captures the mouse until its release; right and middle presses do not.

#include <functional>

#include "app_windows/window_object.h"

class TPicture;

namespace app_windows {

class Image : public WindowObject {
 public:
  Image(HWND parent, bool visible = true);

  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* picture) { picture_ = picture; }
  // The picture's width and height, 0 when it holds no bitmap.
  int PictureWidth() const;
  int PictureHeight() const;
  // Device pixels per picture pixel, across and down.
  int Scale() const;
  // Shows the picture as it is now, at the size it takes, from (left, top).
  void ShowAt(int left, int top);

  std::function<void(Image* sender, int x, int y)> OnMouseDown, OnMouseMove, OnMouseUp;

 protected:
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc, const RECT& area);
  TPicture* picture_ = nullptr;
};

}  // namespace app_windows
