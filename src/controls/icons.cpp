#include "controls/icons.h"

#include <QColor>
#include <algorithm>

// Each picture is an XPM image: one character per pixel, "." transparent, the other letters
// the standard 16 colours:
//   k black    m maroon   g green    o olive    n navy     p purple   t teal     a gray
//   s silver   r red      l lime     y yellow   b blue     f fuchsia  c aqua     w white

namespace icons {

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

QImage FromXpm(const char* const xpm[]) {
  return QImage(xpm).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage EndIcon() { return FromXpm(kEndIcon); }
QImage LoadIcon() { return FromXpm(kLoadIcon); }
QImage SaveIcon() { return FromXpm(kSaveIcon); }
QImage ConvertIcon() { return FromXpm(kConvertIcon); }
QImage AppIcon() { return FromXpm(szenkonv_xpm); }

}  // namespace icons
