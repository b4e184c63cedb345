// The ruler's blank: a space in light grey on black, the cell a PC screen
// is cleared to. Every screen the ruler starts from, and every row it gives
// back, is made of these.
#pragma once

#include "console/screen.h"

namespace scrmeter {

inline constexpr console::Attr kBlankAttr = 0x07;  // light grey on black

// A screen of rows x cols blanks, each marked as known (read from the
// terminal, so the ruler may draw over it) or not.
inline console::Screen blankScreen(int rows, int cols, bool known) {
  console::Screen screen(rows, cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      screen.cells[r][c] = console::Cell{U' ', kBlankAttr};
      screen.known[r][c] = known;
    }
  }
  return screen;
}

}  // namespace scrmeter
