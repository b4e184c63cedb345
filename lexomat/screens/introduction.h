// The three introduction screens shown before the chooser. Each draw
// function paints one screen on a cleared screen; showIntroduction shows
// them in turn, waiting for a key after each.
#pragma once

#include "console/screen.h"

namespace lexomat {

// What the program does; row 2 offers Esc to skip the rest.
void drawWhatItDoesScreen(console::Console& con);
// Capitals and the size of the word table.
void drawPotentialProblemsScreen(console::Console& con);
// The end of the table-size remark, a word on usefulness, where to read more.
void drawClosingScreen(console::Console& con);
// The introduction screens; Esc on the first skips the rest.
void showIntroduction(console::Console& con);

}  // namespace lexomat
