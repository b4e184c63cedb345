// Turning the screen model into terminal bytes: what the terminal shows is
// remembered cell by cell, and a frame carries only the cells that differ.
// Pure functions over plain state, so that the frames can be tested without
// a terminal.
#pragma once

#include <string>

#include "console/screen.h"

namespace console {

struct RenderOptions {
  bool colour = true;      // false: attributes as a monochrome adapter shows them
  bool utf8 = true;        // false: ASCII stand-ins for the glyphs
  int top = 0;             // terminal row (from 0) of screen row 0
  bool clearBelow = true;  // on leaving, clear what lies below the last text
  // The terminal's size: cells beyond it are not drawn (a screen that
  // follows the terminal's size is larger for a moment after it shrank).
  int visibleRows = 1 << 20;
  int visibleCols = 1 << 20;
};

// What the terminal shows, as far as this program knows.
struct Display {
  // As large as the screen drawn on it; a frame of a screen of another
  // size makes it that size, with nothing valid.
  Grid<Cell> cells{kRows, kCols};
  Grid<bool> valid{kRows, kCols, false};  // false: redraw before trusting it
  bool clearFirst = false;                // the next frame starts by clearing the terminal
  int cursorRow = -1;                     // terminal cursor, -1 when unknown
  int cursorCol = -1;
  int attr = -1;         // the attribute the last SGR set, -1 unknown
  int cursorStyle = -1;  // the last DECSCUSR value, -1 unknown
  int cursorShown = -1;  // 1 shown, 0 hidden, -1 unknown
};

// Everything is drawn again with the next frame (after a resize or a
// suspension), the cells the program does not know excepted.
void invalidate(Display& display, bool clearFirst);
// The terminal already shows these cells (those marked known).
void adoptCells(Display& display, const Screen& screen);

// The bytes that bring the terminal from `display` to con's screen, cursor and cursor
// shape; `display` then describes the result. Empty when nothing changed.
std::string renderFrame(Display& display, const Console& con, const RenderOptions& options);

// SGR sequence for an attribute byte.
std::string sgrFor(Attr attr, bool colour);
// DECSCUSR value for a cursor of scan lines top..bottom (1 blinking block,
// 3 blinking underline), or 0 when the shape hides the cursor.
int cursorStyleFor(int top, int bottom);

// The bytes that hand the terminal back: plain attributes, the cursor below
// what was drawn (for a screen at the terminal's bottom: at the start of its
// last row, which is blanked in the terminal's own colours), the terminal's
// own cursor shape, the cursor shown. Computed in advance for the signal
// handlers; they depend on the screen and on the terminal's size.
std::string leaveSequence(const Screen& screen, const RenderOptions& options, int terminalRows);

}  // namespace console
