#pragma once
// The pixel formats of a bitmap, in their fixed order (the landscape kind compares against it).

enum TPixelFormat {
  pfDevice,  // the display's own layout (here 32 bits: blue, green, red, unused); also an empty bitmap
  pf1bit,    // 1 bit per pixel, 2-entry palette, leftmost pixel in the high bit
  pf4bit,    // 4 bits per pixel, 16-entry palette, leftmost pixel in the high nibble
  pf8bit,    // 8 bits per pixel, palette of up to 256 entries
  pf15bit,   // 16 bits per pixel, 5 bits each for red, green, blue (0RRRRRGGGGGBBBBB)
  pf16bit,   // 16 bits per pixel with bit-field masks, green mask 0x07E0
  pf24bit,   // 24 bits per pixel: blue, green, red
  pf32bit,   // 32 bits per pixel: blue, green, red, unused
  pfCustom   // any other layout: 16 or 32 bits per pixel with other bit-field masks
};
