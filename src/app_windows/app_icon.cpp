#include "app_windows/app_icon.h"

#include <vector>

namespace app_windows {

HICON MakeIcon(const icon_pictures::Picture& picture) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = picture.Width;
  header.bV5Height = -picture.Height;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                          nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  // 0xAARRGGBB is the layout of these masks; transparency is all or nothing, so no
  // premultiplying is needed.
  auto* pixels = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) pixels[i] = picture.Pixels[i];
  // The alpha channel decides; the mask is there because the system requires one.
  const std::vector<uint8_t> maskBits(size_t((picture.Width + 15) / 16 * 2) * size_t(picture.Height), 0);
  const HBITMAP mask = CreateBitmap(picture.Width, picture.Height, 1, 1, maskBits.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  const HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

}  // namespace app_windows
