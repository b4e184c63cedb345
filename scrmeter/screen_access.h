// The ruler's own thin layer over the console's cell services: the only way
// it reaches the screen and the keyboard. Rows and columns count from 0; no
// operation checks its bounds, the callers keep to rows 0-24 and columns
// 0-79. Characters are what the cells hold (Unicode scalar values); the
// texts given to putText are code page 437 bytes. The operations are called
// as display::name, which keeps them apart from the console's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen.h"

namespace scrmeter::display {

// The ruler's start: the console draws on the terminal (backend), whose
// cells it takes over as they are shown (nothing of them is redrawn).
void takeOver(console::Console& con, std::unique_ptr<console::Backend> terminal,
              const console::Screen& shown);
// Its end: the terminal brought up to date and handed back as it was found.
// Safe to call more than once.
void handBack(console::Console& con);

// The screen's size: 25 x 80, or the whole terminal's with --full.
int screenRows(const console::Console& con);
int screenCols(const console::Console& con);
// When the terminal now has another size of at least 25 x 80, the screen
// takes it and this returns true.
bool followTerminalSize(console::Console& con);

void setCursor(console::Console& con, int row, int col);
void getCursor(const console::Console& con, int& row, int& col);
// Moves the cursor to (row, col), where it stays, and gives back the
// attribute of that cell; its character is stored in ch.
console::Attr readCell(console::Console& con, char32_t& ch, int row, int col);
// The combining marks a cell holds after its character, in their order; 0
// ends them.
using Marks = std::array<char32_t, console::kMarksPerCell>;
// The marks of the cell under the cursor (where readCell leaves it).
Marks readMarks(const console::Console& con);
// Draws marks after the character of the cell under the cursor, the one
// putCharAttr or putChar has just put there; the cursor does not move. A
// mark that does not belong with that character is dropped, as the console
// drops it in its text output.
void putMarks(console::Console& con, const Marks& marks);
// `count` cells from the cursor on get ch in attr, without marks; the cursor does
// not move.
void putCharAttr(console::Console& con, char32_t ch, console::Attr attr, int count);
// `count` cells from the cursor on get ch, without marks, and keep their
// attributes.
void putChar(console::Console& con, char32_t ch, int count);
// Each character of text in attr, the i-th at (row, col + i); the cursor is
// left on the last one written, or where it was for an empty text.
void putText(console::Console& con, std::string_view text, console::Attr attr, int row, int col);
void setCursorShape(console::Console& con, int top, int bottom);
// Waits for a key: scan code in the high byte, character in the low byte.
std::uint16_t readKey(console::Console& con);
// A line typed at the cursor, at most maxLength characters, echoed in the
// attributes the cells already have; Enter leaves the cursor where it is.
std::string readAnswer(console::Console& con, std::size_t maxLength);

}  // namespace scrmeter::display
