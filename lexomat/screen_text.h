// Small pieces of screen text shared by the analyser's screens. Positions
// here are (row, column) counted from 1 at the top left, as the analyser's
// screens are laid out; the console counts from 0.
#pragma once

#include <string_view>

#include "lexomat/analyser.h"

namespace lexomat {

void locateAt(Analyser& a, int row, int col);
void locateRowAt(Analyser& a, int row);
void moveToCol(Analyser& a, int col);
void normalColours(Analyser& a);
void colours(Analyser& a, int fg, int bg);
void say(Analyser& a, std::string_view text);  // one text item
// One text item of UTF-8 (a byte that is not valid UTF-8 shows as its code
// page 437 glyph), each character in its display width, a combining mark in
// the cell of its character; wraps like say().
void sayUtf8(Analyser& a, std::string_view text);
void newLine(Analyser& a);

// The three-line double box around the program name, from the cursor's row,
// at the given column; nine columns wide.
void drawTitleBanner(Analyser& a, int column);
// A left triangle, the text in black on white, a right triangle, a new line;
// written from the cursor.
void promptBar(Analyser& a, std::string_view text);

}  // namespace lexomat
