// The text output (what lexomat writes with) and the line input: text in the
// current colours with its rules for wrapping and scrolling, numbers, the
// colours with their border, a typed line, a key as text, and the direct
// access to attribute bytes and to the equipment byte. It writes into the
// screen model of console/screen.h and places its cursor with setCursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// ---- Text output, in the current colours ----
// `foreground` 0-31 (16-31: blinking, foreground - 16), `background` 0-15,
// each optional. The border (0-15) is taken as the PC's call takes it and
// changes nothing: a terminal has no border.
// textAttr = blink*128 + (background & 7)*16 + (foreground & 15).
void setColours(Console& con, std::optional<int> foreground, std::optional<int> background = {},
                std::optional<int> border = {});
void clearScreen(Console& con);
// One text item of code page 437 bytes. CR or LF goes to the next row's first
// column; text past the last column wraps; an item that does not fit in the
// rest of the row starts on the next row unless the cursor is in column 0; a
// new row below row 23 scrolls rows 0-23 up, row 24 never scrolls.
void writeText(Console& con, std::string_view text);
// One Unicode character of text at the cursor, in its display width (what
// char_width.h says): a wide one takes the cursor's cell and the next, and
// goes to the next row first when only the last column is left; the cursor
// moves on and wraps as with writeText. A character of no width that
// belongs to the one before it (a combining mark, a joiner, a variation
// selector: no grapheme break between them) is drawn in that character's
// cell: the cell written last while the cursor stays where that left it,
// else the character left of the cursor on its row. At the start of a row
// it has no character to join and is dropped, as are the marks beyond
// kMarksPerCell and the characters of no width that join nothing (a zero
// width space, a direction mark): none of these moves the cursor.
void writeChar(Console& con, char32_t ch);
// `count` text items of the one code page 437 character ch (lexomat's
// dots), in one step: the screen, the cursor, the scrolling and the cell a
// combining mark would join come out as writing them one at a time leaves
// them, but the rows they scroll through are moved once, and the display is
// brought up to date at most once.
void writeRun(Console& con, char ch, std::uint64_t count);
void endLine(Console& con);
// Sign position (blank or '-'), the digits, one blank; one text item.
void writeInteger(Console& con, std::int64_t value);
// The field "####": right-aligned in four columns; too wide: '%' + digits.
void writeField4(Console& con, std::int64_t value);
// A new row first when the cursor is right of col, then blanks up to col.
void moveToColumn(Console& con, int col);
void beep(Console& con);
// How often rows 0-23 have scrolled since the backend was attached.
std::uint64_t scrollCount(const Console& con);

// ---- Line input ----
struct LineInput {
  std::size_t maxLength = 1024;  // characters kept; more are refused with a beep
  bool keepAttributes = false;   // echo keeps the cells' attributes (scrmeter)
  bool newLineAfter = true;      // Enter moves the cursor to the next row
};
// Reads a typed line at the cursor with echo and Backspace editing (Ctrl-U or
// Esc start it again); Enter ends it. The prompt, if any, has been written by
// the caller. Characters beyond ASCII come back in UTF-8.
std::string readLine(Console& con, const LineInput& how = {});
// A key as lexomat sees it: one character, or "\0" + scan code for an
// extended key.
std::string readKeyText(Console& con);

// ---- Direct screen access ----
Attr readAttr(const Console& con, int row, int col);
void writeAttr(Console& con, int row, int col, Attr attr);
// The equipment byte: (byte & 0x30) >> 4 == 3 on a monochrome display.
std::uint8_t equipmentByte(const Console& con);

}  // namespace console
