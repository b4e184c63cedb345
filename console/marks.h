// Combining marks in cells. A character of no width that belongs to the one
// before it (a nonspacing mark such as a Devanagari vowel sign or a Hebrew
// point, a joiner, a variation selector) has no cell of its own: it is
// drawn in the cell of the character it belongs to, as terminals draw it.
// One rule for the text output that writes cells and for the reader that
// takes a terminal's text back into cells (scrmeter), so both keep the same
// marks.
#pragma once

#include <string>

#include "console/screen.h"

namespace console {

// True when ch takes no column and no grapheme break stands between the
// cell's last character (its last mark, or its character) and ch: ch is
// then drawn in that cell. False for a character that takes columns, for a
// control, and for one of no width that joins nothing (a zero width space,
// a direction mark), which shows nothing.
bool joinsCell(const Cell& cell, char32_t ch);

// How many marks the cell holds.
int markCount(const Cell& cell);

// Adds ch after the cell's marks when joinsCell says it belongs there and
// the cell has room; a mark beyond kMarksPerCell is dropped. True when it
// was added.
bool addMark(Cell& cell, char32_t ch);

// The cell's marks in UTF-8, after its character.
void appendMarks(std::string& out, const Cell& cell);

}  // namespace console
