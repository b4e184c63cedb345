// The text output's rules (wrapping, scrolling, numbers, colours) and the
// direct access to attribute bytes and the equipment byte.
#include "console/text_output.h"

#include <algorithm>
#include <string>

#include "console/char_width.h"
#include "console/cp437.h"
#include "console/internals.h"
#include "console/marks.h"

namespace console {
namespace {

// Every row but the last scrolls (rows 0-23 of 25); the last stays.
int scrollRows(const Console& con) { return con.screen.rows() - 1; }

void scrollUp(Console& con) {
  const int cols = con.screen.cols();
  for (int r = 0; r + 1 < scrollRows(con); ++r) {
    std::copy(con.screen.cells[r + 1], con.screen.cells[r + 1] + cols, con.screen.cells[r]);
    std::copy(con.screen.known[r + 1], con.screen.known[r + 1] + cols, con.screen.known[r]);
  }
  blankRow(con, scrollRows(con) - 1, con.textAttr);
  ++bookkeeping(con).scrollCount;
}

// `rows` rows of `glyph` written from the start of the last text row, as
// one at a time leaves them: each fills that row and scrolls the text rows
// up, so the rows above it move up by `rows` in one step, the rows that
// came in below them hold the glyph and the last text row is blank.
void scrollFullRows(Console& con, char32_t glyph, std::uint64_t rows) {
  const int cols = con.screen.cols(), last = scrollRows(con) - 1;
  // The rows above the last text row that stay in sight, moved up at once
  // (the text rows lie one after the other in the grid).
  const int kept = rows < static_cast<std::uint64_t>(last) ? last - static_cast<int>(rows) : 0;
  if (kept > 0) {
    const int from = static_cast<int>(rows);
    std::copy(con.screen.cells[from], con.screen.cells[from] + kept * cols, con.screen.cells[0]);
    std::copy(con.screen.known[from], con.screen.known[from] + kept * cols, con.screen.known[0]);
  }
  const Cell cell{glyph, con.textAttr};
  for (int r = kept; r < last; ++r) {
    std::fill(con.screen.cells[r], con.screen.cells[r] + cols, cell);
    std::fill(con.screen.known[r], con.screen.known[r] + cols, true);
  }
  blankRow(con, last, con.textAttr);
  auto& book = bookkeeping(con);
  book.scrollCount += rows;
  // The last glyph went up with the scroll that followed it.
  book.lastGlyph = {last - 1, cols - 1, last, 0, book.scrollCount};
}

// The cell a character of no width written now would join: the one written
// last while the cursor stays where that left it, else the character left
// of the cursor on its row (a wide one's left half); none at a row's start.
Cell* cellBeforeCursor(Console& con) {
  const auto& book = bookkeeping(con);
  const auto& last = book.lastGlyph;
  if (last.row >= 0 && last.row < con.screen.rows() && last.col < con.screen.cols() &&
      last.cursorRow == con.cursorRow && last.cursorCol == con.cursorCol &&
      last.scrollCount == book.scrollCount)
    return &con.screen.cells[last.row][last.col];
  int col = std::min(con.cursorCol, con.screen.cols()) - 1;
  Cell* row = con.screen.cells[con.cursorRow];
  if (col > 0 && row[col].ch == kWideTail) --col;
  if (col < 0 || row[col].ch == kWideTail) return nullptr;
  return &row[col];
}

std::string decimal(std::int64_t value) {
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

void newRow(Console& con) {
  con.cursorCol = 0;
  if (con.cursorRow >= scrollRows(con) - 1) {
    scrollUp(con);
    con.cursorRow = scrollRows(con) - 1;
  } else {
    ++con.cursorRow;
  }
}

void putGlyph(Console& con, char32_t ch, bool keepAttr, int width) {
  auto& book = bookkeeping(con);
  const int row = con.cursorRow, col = con.cursorCol;
  const std::uint64_t scrolls = book.scrollCount;
  for (int i = 0; i < width; ++i) {
    Cell& cell = con.screen.cells[row][col + i];
    cell.ch = i == 0 ? ch : kWideTail;
    cell.marks = {};
    if (!keepAttr) cell.attr = con.textAttr;
    con.screen.known[row][col + i] = true;
  }
  con.cursorCol += width;
  if (con.cursorCol >= con.screen.cols()) newRow(con);
  // Where the cell now stands: a new row below the last one scrolled the
  // text rows (and this one with them, unless it is the row that stays).
  int rowNow = row;
  if (book.scrollCount != scrolls && row < scrollRows(con)) --rowNow;
  book.lastGlyph = {rowNow, col, con.cursorRow, con.cursorCol, book.scrollCount};
}

// ---- Text output ----

void setColours(Console& con, std::optional<int> foreground, std::optional<int> background,
                std::optional<int> /*border*/) {
  if (foreground) {
    int f = *foreground & 31;  // 16-31: the same colours, blinking
    Attr blink = f >= 16 ? 0x80 : 0x00;
    con.textAttr = static_cast<Attr>((con.textAttr & 0x70) | blink | (f & 15));
  }
  if (background)
    con.textAttr = static_cast<Attr>((con.textAttr & 0x8F) | ((*background & 7) << 4));
}

void clearScreen(Console& con) {
  for (int r = 0; r < con.screen.rows(); ++r) blankRow(con, r, con.textAttr);
  con.cursorRow = con.cursorCol = 0;
  presentIfDue(con);
}

void writeText(Console& con, std::string_view text) {
  // Only the part before a line break has to fit on this row.
  std::size_t firstRun = std::min(text.find_first_of("\r\n"), text.size());
  if (con.cursorCol != 0 && firstRun > static_cast<std::size_t>(con.screen.cols() - con.cursorCol))
    newRow(con);
  for (char c : text) {
    if (c == '\r' || c == '\n')
      newRow(con);
    else
      putGlyph(con, cp437ToUnicode(static_cast<std::uint8_t>(c)), false);
  }
  presentIfDue(con);
}

void writeChar(Console& con, char32_t ch) {
  const int width = displayWidth(ch);
  if (width == 0) {
    if (Cell* cell = cellBeforeCursor(con)) addMark(*cell, ch);
  } else {
    const int cols = con.screen.cols();
    // A wide character never straddles two rows; on a screen one column
    // wide it cannot stand at all and shows as one that fits.
    if (width == 2 && cols < 2) ch = 0xFFFD;
    if (width == 2 && cols >= 2 && con.cursorCol == cols - 1) newRow(con);
    putGlyph(con, ch, false, cols >= 2 ? width : 1);
  }
  presentIfDue(con);
}

void writeRun(Console& con, char ch, std::uint64_t count) {
  const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(ch));
  const int cols = con.screen.cols();
  const std::uint64_t writes = count;
  // One at a time up to the start of the last text row (at most a screen's
  // worth), the full rows from there in one step, then the rest of a row.
  while (count > 0) {
    if (con.screen.rows() >= 2 && con.cursorRow == scrollRows(con) - 1 && con.cursorCol == 0 &&
        count >= static_cast<std::uint64_t>(cols)) {
      scrollFullRows(con, glyph, count / cols);
      count %= cols;
    } else {
      putGlyph(con, glyph, false);
      --count;
    }
  }
  presentIfDueAfter(con, writes);
}

void endLine(Console& con) { newRow(con); }

void writeInteger(Console& con, std::int64_t value) {
  std::string text = decimal(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  writeText(con, text + " ");
}

void writeField4(Console& con, std::int64_t value) {
  std::string text = decimal(value);
  if (text.size() <= 4)
    text.insert(0, 4 - text.size(), ' ');
  else
    text.insert(text.begin(), '%');
  writeText(con, text);
}

void moveToColumn(Console& con, int col) {
  col = std::clamp(col, 0, con.screen.cols() - 1);
  if (con.cursorCol > col) newRow(con);
  if (con.cursorCol < col) writeText(con, std::string(col - con.cursorCol, ' '));
}

void beep(Console& con) {
  if (!con.backend) return;
  present(con);  // the beep goes with what it is about
  con.backend->beep();
}

std::uint64_t scrollCount(const Console& con) { return bookkeeping(con).scrollCount; }

// ---- Direct screen access ----

Attr readAttr(const Console& con, int row, int col) {
  if (row < 0 || row >= con.screen.rows() || col < 0 || col >= con.screen.cols()) return 0;
  return con.screen.cells[row][col].attr;
}

void writeAttr(Console& con, int row, int col, Attr attr) {
  if (row < 0 || row >= con.screen.rows() || col < 0 || col >= con.screen.cols()) return;
  con.screen.cells[row][col].attr = attr;
  con.screen.known[row][col] = true;
  presentIfDue(con);
}

std::uint8_t equipmentByte(const Console& con) {
  bool colour = !con.backend || con.backend->hasColour();
  return colour ? 0x20 : 0x30;  // 80x25 colour, or monochrome
}

}  // namespace console
