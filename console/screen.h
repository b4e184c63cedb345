// The screen model and the cell services: an 80x25 screen of cells with a
// cursor, the services that read and write cells at the cursor (what
// scrmeter wraps), the key read, and bringing the display up to date. The
// screen lives in memory (Console::screen); a Backend (console/backend.h)
// brings a display up to date with it and supplies the raw key bytes. The
// text output that lexomat writes with is console/text_output.h, the key
// codes console/keys.h.
//
// Rows and columns count from 0 (rows 0-24, columns 0-79) everywhere in this
// layer; a program that covers a larger terminal whole gives its screen that
// size (resizeScreen), and every rule then holds with the last row and
// column of that size in place of 24 and 79. Characters written by the
// programs are code page 437 codes; a cell holds the Unicode scalar value of
// the glyph, so that text taken over from a terminal (scrmeter) can hold any
// character, and the combining marks drawn over it (console/marks.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/backend.h"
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

struct Console {
  Screen screen;
  int cursorRow = 0;
  int cursorCol = 0;
  int cursorTop = 11;  // cursor shape: first and last scan line
  int cursorBottom = 12;
  bool cursorVisible = true;
  Attr textAttr = 0x07;  // colours of the text output
  std::unique_ptr<Backend> backend;

 private:
  // The console's own bookkeeping: no program reads or sets it. Only the
  // console's sources reach it, through console/internals.h.
  friend struct ConsoleInternals;
  struct Bookkeeping {
    KeyDecoder decoder;
    // Batched output: when the display was last brought up to date.
    std::uint64_t lastPresentNs = 0;
    std::uint32_t writesSincePresent = 0;
    // How often rows 0-23 have scrolled; line editing uses it to find its
    // echo.
    std::uint64_t scrollCount = 0;
    // The cell the text output drew its last character in, and where that
    // left the cursor: a combining mark written next joins that cell, also
    // when the character filled a row's last column and the cursor went on
    // to the next row (a terminal holds its cursor there until the next
    // character, so the mark joins the same cell on the display).
    struct LastGlyph {
      int row = -1, col = 0;  // row -1: none
      int cursorRow = -1, cursorCol = 0;
      std::uint64_t scrollCount = 0;
    } lastGlyph;
  } bookkeeping;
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

// ---- Cell services ----
// The cursor at (row, col), kept inside the screen. The text output places
// its cursor with these too.
void setCursor(Console& con, int row, int col);
// Only the row; the column stays.
void setCursorRow(Console& con, int row);
void getCursor(const Console& con, int& row, int& col);
// Character and attribute of the cell under the cursor.
Cell readCellAtCursor(const Console& con);
// `count` cells from the cursor on, in reading order, stopping at the end of the
// screen; the cursor does not move. ch is the glyph as a cell holds it (what
// readCellAtCursor gives back); the codes 0-31 and 127 stand for their code
// page 437 glyphs (0x18 is the up arrow), since a cell never holds a control
// character.
void putCharAttr(Console& con, char32_t ch, Attr attr, int count);
// The character alone: the cells keep their attributes.
void putChar(Console& con, char32_t ch, int count);
void setCursorShape(Console& con, int top, int bottom);
// Waits (blocking, after bringing the display up to date) for one key and
// returns its code: scan code in the high byte, character in the low byte.
std::uint16_t readKey(Console& con);

// ---- Bringing the display up to date ----
void present(Console& con);
// Presents when the display is more than a short while behind; cheap enough
// to call for every character written. The text output and the cell
// services call it themselves, and every key read presents first.
void presentIfDue(Console& con);

}  // namespace console
