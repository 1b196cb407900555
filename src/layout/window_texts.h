#pragma once
// What every window of the program says, and the keys it answers to: its title, the open
// dialog's title and file type, the buttons' names with their keys, and the landscape image's
// size before any load.

#include <string>

#include "layout/window_layout.h"

namespace layout {

inline constexpr char kWindowTitle[] = "Veltrom Szenario Konverter";
inline constexpr char kDialogTitle[] = "Landschaftsbild einlesen";
// The dialog's one file type: its description and its patterns.
inline constexpr char kLandscapeFilter[] = "Szenario-Dateien (*.BMP;*.JPG;*.JPEG)";
inline constexpr char kLandscapePatterns[] = "*.BMP;*.JPG;*.JPEG";

// A button of the column: where the layout puts it, its name (tooltip and screen readers) and
// the key that, held with Ctrl, does what a click does.
struct ButtonName {
  Bounds WindowLayout::*Place;
  const char* Name;
  char Key;             // 'A' to 'Z'
  const char* KeyText;  // how the German keyboard names Ctrl and that key
};

// From the top of the column down.
inline constexpr ButtonName kButtonNames[] = {{&WindowLayout::bLad, "Landschaft laden", 'O', "Strg+O"},
                                              {&WindowLayout::bCnv, "Umwandeln", 'U', "Strg+U"},
                                              {&WindowLayout::bSav, "Speichern", 'S', "Strg+S"},
                                              {&WindowLayout::bEnd, "Beenden", 'Q', "Strg+Q"}};

// "Landschaft laden (Strg+O)".
inline std::string ToolTip(const ButtonName& button) {
  return std::string(button.Name) + " (" + button.KeyText + ")";
}

// The landscape image before any load, which a conversion then draws over in white.
inline constexpr int kEmptyLandscapeWidth = 697, kEmptyLandscapeHeight = 405;

}  // namespace layout
