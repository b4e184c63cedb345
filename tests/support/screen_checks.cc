/*
 * Shifts the tests' positions from 1 to the cell grid's indexes from 0. Text goes through
 * cellsText, which clips to the screen and skips wide tails; attrAt and glyphAt index the cells
 * directly, so their positions must lie on the screen.
 */
#include "screen_checks.h"

#include "console/cp437.h"
#include "headless.h"

namespace textkit_test {

std::string textAt(const console::Screen& s, int row, int col, int len) {
  console::Console view;  // cellsText reads a console; a copy of the screen is one
  view.screen = s;
  // On 80 columns, col 79 with len 5 asks for indexes 78 to 82 and gets 78 and 79.
  return console::cellsText(view, row - 1, col - 1, len);
}

std::string textAt(const console::Console& con, int row, int col, int len) {
  return console::cellsText(con, row - 1, col - 1, len);
}

std::string rowAt(const console::Screen& s, int row) { return textAt(s, row, 1, s.cols()); }

console::Attr attrAt(const console::Screen& s, int row, int col) {
  return s.cells[row - 1][col - 1].attr;
}

char32_t glyphAt(const console::Screen& s, int row, int col) {
  return s.cells[row - 1][col - 1].ch;
}

::testing::AssertionResult runHasAttr(const console::Screen& s, int row, int col, int len,
                                      console::Attr want) {
  // A run with len 0 succeeds without reading a cell.
  for (int c = col; c < col + len; ++c) {
    const console::Attr got = attrAt(s, row, c);
    if (got != want) {
      return ::testing::AssertionFailure() << "(" << row << ", " << c << ") has attribute 0x"
                                           << std::hex << int(got) << ", want 0x" << int(want);
    }
  }
  return ::testing::AssertionSuccess();
}

bool rowHas(const console::Screen& s, int row, std::string_view text) {
  // The text searched includes marks, so `text` must carry them too; a match never spans two rows.
  return rowAt(s, row).find(text) != std::string::npos;
}

bool screenHas(const console::Screen& s, std::string_view text) {
  for (int r = 1; r <= s.rows(); ++r)
    if (rowHas(s, r, text)) return true;
  return false;
}

int firstInk(const console::Screen& s, int row) {
  // Only U' ' is blank here, so a wide character's tail counts as ink.
  for (int c = 1; c <= s.cols(); ++c)
    if (glyphAt(s, row, c) != U' ') return c;
  return 0;
}

int lastInk(const console::Screen& s, int row) {
  for (int c = s.cols(); c >= 1; --c)
    if (glyphAt(s, row, c) != U' ') return c;
  return 0;
}

std::string glyph(unsigned char code) {
  console::Console view;
  // Read back through cellsText, so the result compares directly with textAt's.
  view.screen.cells[0][0].ch = console::cp437ToUnicode(code);
  return console::cellsText(view, 0, 0, 1);
}

}  // namespace textkit_test
