#include "scrmeter/screen_access.h"

#include "console/cp437.h"
#include "console/marks.h"
#include "console/terminal.h"
#include "console/text_output.h"

namespace scrmeter::display {

void takeOver(console::Console& con, std::unique_ptr<console::Backend> terminal,
              const console::Screen& shown) {
  // The console takes the backend by move, so terminal must not be used after this line.
  console::attachBackend(con, std::move(terminal));
  console::adoptScreen(con, shown);
}

void handBack(console::Console& con) { console::closeTerminal(con); }

int screenRows(const console::Console& con) { return con.screen.rows(); }
int screenCols(const console::Console& con) { return con.screen.cols(); }

bool followTerminalSize(console::Console& con) {
  return console::followDisplaySize(con, console::kRows, console::kCols);
}

void setCursor(console::Console& con, int row, int col) { console::setCursor(con, row, col); }

void getCursor(const console::Console& con, int& row, int& col) {
  console::getCursor(con, row, col);
}

console::Attr readCell(console::Console& con, char32_t& ch, int row, int col) {
  // The console reads at its cursor, so that moves first and is not put back; a caller needing the
  // old place must save it.
  display::setCursor(con, row, col);
  console::Cell cell = console::readCellAtCursor(con);
  ch = cell.ch;
  return cell.attr;
}

Marks readMarks(const console::Console& con) { return console::readCellAtCursor(con).marks; }

void putMarks(console::Console& con, const Marks& marks) {
  int row = 0, col = 0;
  console::getCursor(con, row, col);
  console::Cell& cell = con.screen.cells[row][col];
  for (char32_t mark : marks) {
    if (mark == 0) break;
    console::addMark(cell, mark);
  }
}

void putCharAttr(console::Console& con, char32_t ch, console::Attr attr, int count) {
  console::putCharAttr(con, ch, attr, count);
}

void putChar(console::Console& con, char32_t ch, int count) { console::putChar(con, ch, count); }

void putText(console::Console& con, std::string_view text, console::Attr attr, int row, int col) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Writing a cell does not advance the cursor, so each character needs its own move.
    display::setCursor(con, row, col + static_cast<int>(i));
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    display::putCharAttr(con, console::cp437ToUnicode(static_cast<std::uint8_t>(text[i])), attr, 1);
  }
}

void setCursorShape(console::Console& con, int top, int bottom) {
  console::setCursorShape(con, top, bottom);
}

std::uint16_t readKey(console::Console& con) { return console::readKey(con); }

std::string readAnswer(console::Console& con, std::size_t maxLength) {
  console::LineInput how;
  how.maxLength = maxLength;
  how.keepAttributes = true;
  // A new line after Enter would carry the cursor off the answer's row.
  how.newLineAfter = false;
  return console::readLine(con, how);
}

}  // namespace scrmeter::display
