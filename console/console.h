// The text console: an 80x25 screen of cells with a cursor, the text output
// that lexomat writes with, the cell services that scrmeter wraps, and the
// keyboard. The screen lives in memory (Console::screen); a Backend brings a
// display up to date with it and supplies the raw key bytes. There are two
// backends: a real terminal (terminal.h) and a headless one for tests
// (headless.h).
//
// Rows and columns count from 0 (rows 0-24, columns 0-79) everywhere in this
// layer; a program that covers a larger terminal whole gives its screen that
// size (resizeScreen), and every rule below then holds with the last row
// and column of that size in place of 24 and 79. Characters written by the
// programs are code page 437 codes; a cell holds the Unicode scalar value of
// the glyph, so that text taken over from a terminal (scrmeter) can hold any
// character, and the combining marks drawn over it (console/marks.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/grid.h"
#include "console/keys.h"

namespace console {

// The screen's size unless a program asks for another (resizeScreen).
inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// A character that takes two terminal columns stands in its cell; the cell to
// its right holds this marker and is not drawn on its own.
inline constexpr char32_t kWideTail = 0x110000;

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
using Attr = std::uint8_t;

// Combining marks a cell keeps after its character. A terminal keeps a few
// (tmux about five); text with more on one character is broken or an attack
// on the screen, and its further marks are dropped.
inline constexpr int kMarksPerCell = 4;

struct Cell {
  char32_t ch = U' ';
  Attr attr = 0x07;
  // The characters of no width drawn in this cell after ch, in their order
  // (a vowel sign over a Devanagari letter, the points of a Hebrew one, a
  // joiner); 0 ends them.
  std::array<char32_t, kMarksPerCell> marks{};
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Screen {
  Screen() : Screen(kRows, kCols) {}
  Screen(int rows, int cols) : cells(rows, cols), known(rows, cols) {}
  int rows() const { return cells.rows(); }
  int cols() const { return cells.cols(); }

  Grid<Cell> cells;
  // false where the display shows something this program has not written
  // and must not redraw (scrmeter over a terminal it could not read).
  Grid<bool> known;
};

// Thrown by the key and line reads when the keyboard is gone for good (end of
// input, the terminal hung up, EIO). Programs catch it at their top level and
// end cleanly.
struct Closed : std::runtime_error {
  Closed() : std::runtime_error("the terminal is gone") {}
};

struct Console;

// What a display must do for the console. One small interface, two backends.
class Backend {
 public:
  virtual ~Backend() = default;
  // Make the display show con.screen, the cursor and its shape.
  virtual void present(const Console& con) = 0;
  // The display already shows these cells (scrmeter's start): nothing of
  // them is redrawn until the program changes them.
  virtual void adopt(const Screen& screen) = 0;
  // Wait for key bytes. timeoutMs < 0 waits without limit, without using
  // the processor. Returns how many bytes were stored in buf (0 only when the
  // wait timed out). Throws Closed when input has ended.
  virtual std::size_t readInput(unsigned char* buf, std::size_t size,
                                int timeoutMs) = 0;
  virtual void beep() = 0;
  // false on a terminal without colours: the attributes are then shown as a
  // monochrome adapter shows them.
  virtual bool hasColour() const = 0;
  // The display's size as it is now, for a program whose screen follows it;
  // false when the display does not say.
  virtual bool displaySize(int& rows, int& cols) const {
    (void)rows;
    (void)cols;
    return false;
  }
};

struct Console {
  Screen screen;
  int cursorRow = 0;
  int cursorCol = 0;
  int cursorTop = 11;  // cursor shape: first and last scan line
  int cursorBottom = 12;
  bool cursorVisible = true;
  Attr textAttr = 0x07;  // colours of the text output
  int border = 0;        // kept for completeness; a terminal has no border
  KeyDecoder decoder;
  std::unique_ptr<Backend> backend;
  // Batched output: when the display was last brought up to date.
  std::uint64_t lastPresentNs = 0;
  std::uint32_t writesSincePresent = 0;
  // How often rows 0-23 have scrolled; line editing uses it to find its echo.
  std::uint64_t scrollCount = 0;
  // The cell the text output drew its last character in, and where that
  // left the cursor: a combining mark written next joins that cell, also
  // when the character filled a row's last column and the cursor went on to
  // the next row (a terminal holds its cursor there until the next
  // character, so the mark joins the same cell on the display).
  struct LastGlyph {
    int row = -1, col = 0;  // row -1: none
    int cursorRow = -1, cursorCol = 0;
    std::uint64_t scrollCount = 0;
  } lastGlyph;
};

// Makes a console whose screen is blank in light grey on black, every cell
// known, cursor at (0, 0).
void attachBackend(Console& con, std::unique_ptr<Backend> backend);
// Takes over cells the display already shows (their `known` flags included),
// and their screen's size.
void adoptScreen(Console& con, const Screen& screen);
// Gives the screen another size: the cells both sizes share stay, the new
// ones are unknown light grey blanks (the display shows something there
// that this program has not written), and the cursor is kept inside.
void resizeScreen(Console& con, int rows, int cols);
// When the display now has another size of at least minRows x minCols,
// resizes the screen to it and returns true.
bool followDisplaySize(Console& con, int minRows, int minCols);

// ---- Cell services (what scrmeter wraps) ----
void setCursor(Console& con, int row, int col);
void getCursor(const Console& con, int& row, int& col);
// Character and attribute of the cell under the cursor.
Cell readCellAtCursor(const Console& con);
// n cells from the cursor on, in reading order, stopping at the end of the
// screen; the cursor does not move. ch is the glyph as a cell holds it (what
// readCellAtCursor gives back); the codes 0-31 and 127 stand for their code
// page 437 glyphs (0x18 is the up arrow), since a cell never holds a control
// character.
void putCharAttr(Console& con, char32_t ch, Attr attr, int n);
// The character alone: the cells keep their attributes.
void putChar(Console& con, char32_t ch, int n);
void setCursorShape(Console& con, int top, int bottom);
// Waits (blocking, after bringing the display up to date) for one key and
// returns its code: scan code in the high byte, character in the low byte.
std::uint16_t readKey(Console& con);

// ---- Text output (what lexomat writes with), in the current colours ----
// fg 0-31 (16-31: blinking fg-16), bg 0-15, border 0-15; each optional.
// textAttr = blink*128 + (bg & 7)*16 + (fg & 15).
void setColours(Console& con, std::optional<int> fg, std::optional<int> bg = {},
                std::optional<int> border = {});
void clearScreen(Console& con);
void locate(Console& con, int row, int col);
void locateRow(Console& con, int row);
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
void endLine(Console& con);
// Sign position (blank or '-'), the digits, one blank; one text item.
void writeInteger(Console& con, std::int64_t value);
// The field "####": right-aligned in four columns; too wide: '%' + digits.
void writeField4(Console& con, std::int64_t value);
// A new row first when the cursor is right of col, then blanks up to col.
void moveToColumn(Console& con, int col);
void beep(Console& con);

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

// ---- Bringing the display up to date ----
void present(Console& con);
// Presents when the display is more than a short while behind; cheap enough
// to call for every character written. The text output and the cell
// services call it themselves, and every key read presents first.
void presentIfDue(Console& con);

// Code page 437 glyph of a byte, as a Unicode scalar value (codes 1-31 and
// 127 included; 0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);

}  // namespace console
