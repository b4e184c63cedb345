// lexomat's way to the screen: every text, colour, key and cell the
// analyser's screens use goes through these helpers, which take the console
// alone. Positions here are (row, column) counted from 1 at the top left,
// as the analyser's screens are laid out; the console counts from 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace lexomat {

// The analyser's normal colours: blue on cyan, brown border.
inline constexpr int kNormalFg = 1;
inline constexpr int kNormalBg = 3;
inline constexpr int kNormalBorder = 6;

// ---- Cursor and colours ----
void locateAt(console::Console& con, int row, int col);
void locateRowAt(console::Console& con, int row);
void moveToCol(console::Console& con, int col);
// The column (from 1) the cursor is in.
int cursorColumn(const console::Console& con);
void normalColours(console::Console& con);
void colours(console::Console& con, int foreground, int background);
// The normal colours with the border, as the analyser starts.
void startColours(console::Console& con);
// The whole screen blank in the current colours, the cursor at (1, 1).
void clearWholeScreen(console::Console& con);

// ---- Text ----
void say(console::Console& con, std::string_view text);  // one text item
// `count` text items of the one character ch, in one step (the dots).
void sayRepeated(console::Console& con, char ch, std::uint64_t count);
// One text item of UTF-8 (a byte that is not valid UTF-8 shows as its code
// page 437 glyph), each character in its display width, a combining mark in
// the cell of its character; wraps like say().
void sayUtf8(console::Console& con, std::string_view text);
// A number with its sign position and one blank after it; one text item.
void sayNumber(console::Console& con, std::int64_t value);
// A frequency right-aligned in four columns ('%' and the digits when wider).
void sayField4(console::Console& con, std::int64_t value);
void newLine(console::Console& con);

// A fixed text of a screen and where it goes: the screens that are fixed
// text are tables of these.
struct PlacedText {
  int row;
  int col;
  std::string_view text;
};
// Each text at its place, in the table's order, in the current colours.
void sayAll(console::Console& con, std::span<const PlacedText> texts);

// ---- Keys, lines, the display ----
// The next key as text: one character, or "\0" + scan code for an extended
// key.
std::string waitForKey(console::Console& con);
// A line typed at the cursor (echoed, Backspace editing), at most
// maxLength characters; Enter ends it and moves to the next row.
std::string readTypedLine(console::Console& con, std::size_t maxLength);
// What has been drawn is shown on the display now, before a wait.
void showNow(console::Console& con);
void ringBell(console::Console& con);

// ---- Direct attribute access (the chooser) ----
console::Attr attrAt(const console::Console& con, int row, int col);
void setAttrAt(console::Console& con, int row, int col, console::Attr attr);
// The adapter test: the equipment byte names a monochrome display.
bool monochromeDisplay(const console::Console& con);

// ---- Shared pieces of the screens ----
// The three-line double box around the program name, from the cursor's row,
// at the given column; nine columns wide.
void drawTitleBanner(console::Console& con, int column);
// A left triangle, the text in black on white, a right triangle, a new line;
// written from the cursor.
void promptBar(console::Console& con, std::string_view text);

}  // namespace lexomat
