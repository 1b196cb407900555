#include "app_windows/image.h"

#include <algorithm>
#include <vector>

#include "graphics/picture.h"
#include "layout/pixel_scale.h"

namespace app_windows {

namespace {
// Rows converted per drawing call: keeps the buffer small for wide pictures.
constexpr int kBandRows = 64;
}  // namespace

Image::Image(HWND parent, bool visible) {
  Create(L"VkImage", 0, 0, WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), nullptr, parent);
}

int Image::PictureWidth() const { return picture_ != nullptr && picture_->HasBitmap() ? picture_->Bitmap().Width() : 0; }

int Image::PictureHeight() const {
  return picture_ != nullptr && picture_->HasBitmap() ? picture_->Bitmap().Height() : 0;
}

int Image::Scale() const { return layout::WholePixelScale(Ratio()); }

void Image::ShowAt(int left, int top) {
  Place(left, top, PictureWidth() * Scale(), PictureHeight() * Scale());
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

void Image::Paint(HDC dc, const RECT& area) {
  if (picture_ == nullptr || !picture_->HasBitmap()) return;
  const TBitmap& bitmap = picture_->Bitmap();
  const int scale = Scale();
  // Only what needs painting, in picture pixels.
  const int left = std::max(0, int(area.left) / scale), top = std::max(0, int(area.top) / scale);
  const int right = std::min(bitmap.Width(), (int(area.right) + scale - 1) / scale);
  const int bottom = std::min(bitmap.Height(), (int(area.bottom) + scale - 1) / scale);
  if (right <= left || bottom <= top) return;
  const int width = right - left;
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> band(stride * kBandRows);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);  // whole pixels repeated, never blended
  for (int y = top; y < bottom; y += kBandRows) {
    const int rows = std::min(kBandRows, bottom - y);
    // Blue, green, red: the order of a 24-bit row of the system's bitmaps.
    for (int i = 0; i < rows; ++i) bitmap.ReadRow24(y + i, left, width, band.data() + stride * size_t(i));
    info.bmiHeader.biHeight = -rows;  // top row first
    StretchDIBits(dc, left * scale, y * scale, width * scale, rows * scale, 0, 0, width, rows, band.data(), &info,
                  DIB_RGB_COLORS, 0x00CC0020 /* SRCCOPY */);
  }
}

LRESULT Image::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the picture covers the whole control
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc, ps.rcPaint);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetCapture(Handle());
      if (OnMouseDown) OnMouseDown(this, x, y);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, x, y);
      return 0;
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(this, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == Handle()) ReleaseCapture();
      if (OnMouseUp) OnMouseUp(this, x, y);
      return 0;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(this, x, y);
      return 0;
    default: return WindowObject::Message(message, wParam, lParam);
  }
}

}  // namespace app_windows
