#include "app_windows/window_object.h"

#include <set>
#include <string>

namespace app_windows {

namespace {

std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

}  // namespace

WindowObject::~WindowObject() {
  if (handle_ != nullptr) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

void WindowObject::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  ExceptionHandler() = std::move(handler);
}

void WindowObject::HandleException(std::exception_ptr error) {
  if (ExceptionHandler()) ExceptionHandler()(error);
}

void WindowObject::Create(const wchar_t* className, UINT classStyle, DWORD exStyle, DWORD style,
                          const wchar_t* title, HWND parent, HICON icon) {
  static std::set<std::wstring> registered;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (registered.insert(className).second) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = classStyle;
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hIcon = icon;
    c.hIconSm = icon;
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    c.hbrBackground = nullptr;  // each window paints all of itself
    c.lpszClassName = className;
    RegisterClassExW(&c);
  }
  CreateWindowExW(exStyle, className, title, style, 0, 0, 0, 0, parent, nullptr, instance, this);
}

void WindowObject::Place(int left, int top, int width, int height) {
  // Extents of a window too small for the band can come out negative; the system takes 0.
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left, top_ = top, width_ = width, height_ = height;
  if (handle_ != nullptr) MoveWindow(handle_, left, top, width, height, TRUE);
}

void WindowObject::RepaintNow() {
  if (handle_ != nullptr) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

double WindowObject::Ratio() const {
  const UINT dpi = handle_ != nullptr ? GetDpiForWindow(handle_) : 0;
  return dpi == 0 ? 1.0 : dpi / 96.0;
}

LRESULT WindowObject::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK WindowObject::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* object = static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    object->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    object->handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // No exception may cross the system's code that called this.
  try {
    return object->Message(message, wParam, lParam);
  } catch (...) {
    HandleException(std::current_exception());
    return 0;
  }
}

}  // namespace app_windows
