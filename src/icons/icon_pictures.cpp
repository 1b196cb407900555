#include "icons/icon_pictures.h"

#include <cstdio>
#include <cstring>

// Each picture is an XPM image: one character per pixel, "." transparent, the other letters
// the standard 16 colours:
//   k black    m maroon   g green    o olive    n navy     p purple   t teal     a gray
//   s silver   r red      l lime     y yellow   b blue     f fuchsia  c aqua     w white

namespace icon_pictures {

namespace {

#define VK_STANDARD_COLOURS                                                               \
  ". c None", "k c #000000", "m c #800000", "g c #008000", "o c #808000", "n c #000080", \
      "p c #800080", "t c #008080", "a c #808080", "s c #C0C0C0", "r c #FF0000",        \
      "l c #00FF00", "y c #FFFF00", "b c #0000FF", "f c #FF00FF", "c c #00FFFF",         \
      "w c #FFFFFF",

// An open door: black frame with cyan sky and bright green ground seen through it; the
// dark red leaf, hinged on the left, swings toward the viewer and reaches below the frame.
// Columns 11 to 20, rows 8 to 25.
const char* const kEndIcon[] = {
    "32 32 17 1",
    VK_STANDARD_COLOURS
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..............kkkkkkk...........",
    ".............kmkcccck...........",
    "............kmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkcccck...........",
    "...........kmmmkllllk...........",
    "...........kmmmkllllk...........",
    "...........kmmmkllllk...........",
    "...........kmmmkllllk...........",
    "...........kmmmkllllk...........",
    "...........kmmmkllllk...........",
    "...........kmmkkkkkkk...........",
    "...........kmk..................",
    "...........kk...................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// A framed landscape: cyan sky, green tree with a dark red trunk, silver house with a red
// roof and two yellow windows, olive ground. Columns 8 to 23, rows 9 to 22.
const char* const kLoadIcon[] = {
    "32 32 17 1",
    VK_STANDARD_COLOURS
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "........kkkkkkkkkkkkkkkk........",
    "........kcccccccccccccck........",
    "........kccggcccccccccck........",
    "........kcggggccccrrccck........",
    "........kcggggcccrrrrcck........",
    "........kcggggccrrrrrrck........",
    "........kccggcccssssssck........",
    "........kccmmcccsyssysck........",
    "........kccmmcccsyssysck........",
    "........kccmmcccssssssck........",
    "........kccmmcccssssssck........",
    "........kooooooooooooook........",
    "........kooooooooooooook........",
    "........kkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// A floppy disk: blue body with teal corner marks, white label at the top, a shutter of
// white, grey and silver with a blue slot at the bottom. Columns 9 to 22, rows 9 to 22.
const char* const kSaveIcon[] = {
    "32 32 17 1",
    VK_STANDARD_COLOURS
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".........kkkkkkkkkkkkkk.........",
    ".........ktwwwwwwwwwwtk.........",
    ".........kbwwwwwwwwwwbk.........",
    ".........kbwwwwwwwwwwbk.........",
    ".........kbwwwwwwwwwwbk.........",
    ".........kbwwwwwwwwwwbk.........",
    ".........kbbbbbbbbbbbbk.........",
    ".........kbbbbbbbbbbbbk.........",
    ".........kbbwwwwwwwabbk.........",
    ".........kbbwssbbssabbk.........",
    ".........kbbwssbbssabbk.........",
    ".........kbbwssbbssabbk.........",
    ".........ktbaaaaaaaabtk.........",
    ".........kkkkkkkkkkkkkk.........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// Two squares, grey at the upper left and white at the lower right, and a red arrow from
// the grey one into the white one, pointing to the lower right. Columns 8 to 23, rows 8 to 23.
const char* const kConvertIcon[] = {
    "32 32 17 1",
    VK_STANDARD_COLOURS
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "........kkkkkkkkkk..............",
    "........kaaaaaaaak..............",
    "........karraaaaak..............",
    "........kaarraaaak..............",
    "........kaaarraaak..............",
    "........kaaaarraak..............",
    "........kaaaaarrkkkkkkkk........",
    "........kaaaaakrrwwwwwwk........",
    "........kaaaaakwrrwwrwwk........",
    "........kkkkkkkwwrrrrwwk........",
    "..............kwwwrrrwwk........",
    "..............kwwrrrrwwk........",
    "..............kwrrrrrwwk........",
    "..............kwwwwwwwwk........",
    "..............kwwwwwwwwk........",
    "..............kkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// The application icon, also installed as the desktop icon.
#include "szenkonv.xpm"

#undef VK_STANDARD_COLOURS

}  // namespace

Picture FromXpm(const char* const xpm[]) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1 ||
      width <= 0 || height <= 0 || colours <= 0)
    return {};
  uint32_t table[256] = {};
  bool known[256] = {};
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    unsigned rgb = 0;
    if (std::strcmp(line + 1, " c None") == 0) {
      table[uint8_t(line[0])] = 0;
    } else if (std::sscanf(line + 1, " c #%6x", &rgb) == 1) {
      table[uint8_t(line[0])] = 0xFF000000u | rgb;
    } else {
      return {};
    }
    known[uint8_t(line[0])] = true;
  }
  Picture picture{width, height, {}};
  picture.Pixels.reserve(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    if (std::strlen(row) != size_t(width)) return {};
    for (int x = 0; x < width; ++x) {
      if (!known[uint8_t(row[x])]) return {};
      picture.Pixels.push_back(table[uint8_t(row[x])]);
    }
  }
  return picture;
}

Picture EndButtonIcon() { return FromXpm(kEndIcon); }
Picture LoadButtonIcon() { return FromXpm(kLoadIcon); }
Picture SaveButtonIcon() { return FromXpm(kSaveIcon); }
Picture ConvertButtonIcon() { return FromXpm(kConvertIcon); }
Picture ApplicationIcon() { return FromXpm(szenkonv_xpm); }

}  // namespace icon_pictures
