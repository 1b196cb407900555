#include "app_windows/icon_button.h"

#include <utility>

#include "layout/pixel_scale.h"

namespace app_windows {

IconButton::IconButton(HWND parent, icon_pictures::Picture icon) : icon_(std::move(icon)) {
  CreatePanel(L"VkIconButton", CS_DBLCLKS, parent, Bevel::Lowered, Bevel::Raised);
}

void IconButton::Paint(HDC dc, const RECT& client) {
  Panel::Paint(dc, client);
  const double ratio = Ratio();
  const int left = layout::IconStart(client.right, layout::SnappedEdge(icon_.Width, ratio));
  const int top = layout::IconStart(client.bottom, layout::SnappedEdge(icon_.Height, ratio));
  // Each opaque icon pixel a block of whole device pixels in exactly its colour, clipped to
  // the button and over its bevels.
  for (int y = 0; y < icon_.Height; ++y)
    for (int x = 0; x < icon_.Width; ++x) {
      const uint32_t argb = icon_.At(x, y);
      if ((argb >> 24) == 0) continue;
      const RECT block{left + layout::SnappedEdge(x, ratio), top + layout::SnappedEdge(y, ratio),
                       left + layout::SnappedEdge(x + 1, ratio), top + layout::SnappedEdge(y + 1, ratio)};
      Fill(dc, block, COLORREF((argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16));
    }
}

void IconButton::MouseDown() {
  SetBevelInner(Bevel::Lowered);
  RepaintNow();
}

void IconButton::MouseUp() {
  SetBevelInner(Bevel::Raised);
  RepaintNow();
}

void IconButton::PressAndRelease() {
  try {
    MouseDown();
    if (OnClick) OnClick();
    MouseUp();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

LRESULT IconButton::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The second press of a double click does not start a click, so a double click acts once.
      clickStarted_ = message == WM_LBUTTONDOWN;
      SetCapture(Handle());
      MouseDown();
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      MouseDown();
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() == Handle()) ReleaseCapture();
      if (clickStarted_) {
        clickStarted_ = false;
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client;
        GetClientRect(Handle(), &client);
        // A failing click leaves here before MouseUp, so the button keeps its pressed look.
        if (PtInRect(&client, at) && OnClick) OnClick();
      }
      MouseUp();
      return 0;
    }
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseUp();
      return 0;
    default: return Panel::Message(message, wParam, lParam);
  }
}

}  // namespace app_windows
