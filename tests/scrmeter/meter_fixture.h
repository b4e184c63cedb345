// A ruler on the headless console over a screen left by an earlier program:
// rows of text in several colours, so that every test can see whether a
// cell was touched.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/screen.h"
#include "headless.h"
#include "scrmeter/meter.h"

namespace scrmeter::testing {

// Row r holds "row r: ..." in the attribute 0x10 + r % 16 up to column 40
// and blanks in 0x4E from there; row 23 ends in a '#' in column 79, row 24
// is blank in 0x1F. A larger screen has the same pattern, with its last
// work row and column in place of 23 and 79.
inline console::Screen earlierScreen(int rows = console::kRows, int cols = console::kCols) {
  console::Screen screen(rows, cols);
  for (int r = 0; r < rows; ++r) {
    std::string text = r < rows - 1 ? "row " + std::to_string(r) + ": the quick brown fox" : "";
    for (int c = 0; c < cols; ++c) {
      char32_t ch = c < static_cast<int>(text.size()) ? static_cast<char32_t>(text[c]) : U' ';
      console::Attr attr = c < 40 ? static_cast<console::Attr>(0x10 + r % 16) : 0x4E;
      if (r == rows - 1) attr = 0x1F;
      screen.cells[r][c] = console::Cell{ch, attr};
      screen.known[r][c] = true;
    }
  }
  screen.cells[rows - 2][cols - 1] = console::Cell{U'#', 0x0C};
  return screen;
}

struct MeterTest : ::testing::Test {
  std::unique_ptr<Meter> meter = std::make_unique<Meter>();
  Meter& m = *meter;
  console::HeadlessBackend& hb = console::useHeadless(m.con);
  console::Screen before = earlierScreen();

  MeterTest() {
    console::adoptScreen(m.con, before);
    m.amounts.typed = false;  // amounts from `m.amounts.pending` unless a test types them
  }

  // Runs the ruler over the scripted keys to its end.
  MeterRun run(std::initializer_list<std::uint16_t> keys) {
    console::scriptKeys(hb, keys);
    return runMeter(m);
  }
  // The ruler started and the keys handled, without ending it.
  void press(const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) handleKey(m, k);
  }

  std::string cells(int row, int col, int len) const {
    return console::cellsText(m.con, row, col, len);
  }
  console::Attr attr(int row, int col) const { return m.con.screen.cells[row][col].attr; }
  void expectRowAsBefore(int row) const {
    for (int c = 0; c < before.cols(); ++c)
      ASSERT_EQ(m.con.screen.cells[row][c], before.cells[row][c]) << "row " << row << " col " << c;
  }
};

// Key codes of character keys as the keyboard gives them.
inline std::uint16_t keyOf(char c) { return console::keyForChar(static_cast<unsigned char>(c)); }

}  // namespace scrmeter::testing
