#pragma once
// A window of the program's own: a C++ object behind a system window, which receives that
// window's messages. What a message handler throws is handed to the one exception handler
// (the error box) and ends that message's handling where it stands.

#include <exception>
#include <functional>

#include "app_windows/win32.h"

namespace app_windows {

class WindowObject {
 public:
  WindowObject() = default;
  virtual ~WindowObject();
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  HWND Handle() const { return handle_; }
  // Bounds in device pixels, relative to the parent's client area.
  void Place(int left, int top, int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Paints what is invalid now, not later.
  void RepaintNow();
  // Device pixels per logical pixel of the monitor the window is on.
  double Ratio() const;

  // Shows an error that a message handler raised; set once by the main window.
  static void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);
  static void HandleException(std::exception_ptr error);

 protected:
  // Makes the system window, of a class registered once per name.
  void Create(const wchar_t* className, UINT classStyle, DWORD exStyle, DWORD style, const wchar_t* title,
              HWND parent, HICON icon = nullptr);
  virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND handle_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace app_windows
