#pragma once
// The per-row work of the strip conversion on 24-bit rows (bytes blue, green, red). Each
// function does, for one run of pixels, what the conversion's canvas operations together
// do to that run, so the strip and its two scratch pictures are each written once per
// pixel instead of once per operation. Input and output rows never overlap.

#include <cstdint>

#include "graphics/model/color.h"

namespace scenario::rows {

// Keyed form to mask, content pixels: where pristine has the key colour, mask becomes white
// and blacked black; elsewhere mask becomes black and blacked keeps the pristine pixel.
// A key colour no 24-bit pixel can equal (clInvalid) matches nothing.
void KeyedToMask(const uint8_t* pristine, uint8_t* mask, uint8_t* blacked, int n, TColor key);

// Pixels of colour `from` become `to`; the others are copied.
void ReplaceColour(const uint8_t* in, uint8_t* out, int n, TColor from, TColor to);

// Which of the three named key candidates the inverted mask shows (bit 0 aqua, bit 1
// fuchsia, bit 2 green).
enum : unsigned { kSawAqua = 1, kSawFuchsia = 2, kSawGreen = 4 };

// Mask form to keyed, content pixels over landscape pixels. With m the mask pixel and L the
// landscape pixel: the inverted mask ANDed with the landscape, (NOT m) AND L, is the value
// the key candidates are looked for in (returned as kSaw... bits). keyed becomes that value
// ORed with the replaced pixel, replaced being the key colour where m is white and m
// elsewhere; since (NOT m AND L) OR m = L OR m, keyed is L OR m where m is not white.
unsigned MaskToKeyed(const uint8_t* mask, const uint8_t* landscape, uint8_t* keyed, uint8_t* replaced, int n,
                     TColor key);

// The same where no landscape pixel lies under the strip: the inverted mask alone, so keyed
// becomes the key colour where m is white and white elsewhere.
unsigned MaskToKeyedWithoutLandscape(const uint8_t* mask, uint8_t* keyed, uint8_t* replaced, int n, TColor key);

// Where the mask pixel is white, keyed and replaced take the key colour (used when the key
// colour found differs from the one the rows were first written with).
void PutKeyWhereWhite(const uint8_t* mask, uint8_t* keyed, uint8_t* replaced, int n, TColor key);

}  // namespace scenario::rows
