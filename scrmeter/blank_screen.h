// The ruler's blank: a space in light grey on black, the cell a PC screen
// is cleared to. Every screen the ruler starts from, and every row it gives
// back, is made of these.
#pragma once

#include "console/screen.h"

namespace scrmeter {

inline constexpr console::Attr kBlankAttr = 0x07;  // light grey on black

// A screen of rows x cols blanks, each marked as known (read from the
// terminal, so the ruler may draw over it) or not.
// A screen's cells start as these blanks.
static_assert(console::Cell{} == console::Cell{U' ', kBlankAttr});
inline console::Screen blankScreen(int rows, int cols, bool known) {
  console::Screen screen(rows, cols);
  if (known) screen.known.fill(true);
  return screen;
}

}  // namespace scrmeter
