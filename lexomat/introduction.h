// The three introduction screens shown before the chooser. Each draw
// function paints one screen on a cleared screen; showIntroduction shows
// them in turn, waiting for a key after each.
#pragma once

#include "lexomat/analyser.h"

namespace lexomat {

// What the program does; row 2 offers Esc to skip the rest.
void drawWhatItDoesScreen(Analyser& a);
// Capitals and the size of the word table.
void drawPotentialProblemsScreen(Analyser& a);
// The end of the table-size remark, a word on usefulness, where to read more.
void drawClosingScreen(Analyser& a);
// The introduction screens; Esc on the first skips the rest.
void showIntroduction(Analyser& a);

}  // namespace lexomat
