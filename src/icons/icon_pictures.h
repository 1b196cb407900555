#pragma once
// The program's pictures without a toolkit: the four button icons and the application icon,
// 32 x 32 pixels in the standard 16 colours, transparent outside the drawing. Every window of
// the program draws them from here, each with its own toolkit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace icon_pictures {

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0xAARRGGBB, row by row from the top; alpha 0 or 255
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

Picture EndButtonIcon();      // an open door
Picture LoadButtonIcon();     // a framed landscape
Picture SaveButtonIcon();     // a floppy disk
Picture ConvertButtonIcon();  // two squares and an arrow
Picture ApplicationIcon();    // a small landscape scene

// An XPM picture of one character per pixel, each colour "#RRGGBB" or "None" (transparent).
// An empty picture when the text is not such a picture.
Picture FromXpm(const char* const xpm[]);

}  // namespace icon_pictures
