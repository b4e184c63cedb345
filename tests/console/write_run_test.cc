// writeRun against the plain way: a run of one character written in one
// step must leave the screen, the known cells, the cursor, the scroll count
// and the cell a combining mark joins exactly as writing the character one
// text item at a time leaves them, from every start and for every length
// around the points where rows fill and the text rows scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

// A screen whose every cell says where it stands (the rows that move show
// it), in a colour of its own, with a few cells the program does not know.
void fillWitnesses(Console& con, int rows, int cols) {
  resizeScreen(con, rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Cell& cell = con.screen.cells[r][c];
      cell.ch = static_cast<char32_t>(U'A' + (r * 7 + c) % 26);
      cell.attr = static_cast<Attr>(0x10 + r);
      cell.marks = {};
      if (c == r % 3) cell.marks[0] = 0x0308;
      con.screen.known[r][c] = (r + c) % 5 != 0;
    }
  con.textAttr = 0x1E;
}

void expectSameConsole(const Console& want, const Console& got, const std::string& what) {
  ASSERT_EQ(got.cursorRow, want.cursorRow) << what;
  ASSERT_EQ(got.cursorCol, want.cursorCol) << what;
  ASSERT_EQ(scrollCount(got), scrollCount(want)) << what;
  for (int r = 0; r < want.screen.rows(); ++r) {
    const int cols = want.screen.cols();
    if (std::equal(want.screen.cells[r], want.screen.cells[r] + cols, got.screen.cells[r]) &&
        std::equal(want.screen.known[r], want.screen.known[r] + cols, got.screen.known[r]))
      continue;
    for (int c = 0; c < cols; ++c) {
      ASSERT_EQ(got.screen.cells[r][c], want.screen.cells[r][c])
          << what << ", cell (" << r << ", " << c << ")";
      ASSERT_EQ(got.screen.known[r][c], want.screen.known[r][c])
          << what << ", cell (" << r << ", " << c << ")";
    }
  }
}

// Runs `length` dots from (row, col) both ways on twin screens, then a
// combining mark (it joins the cell of the last dot) and one more dot.
void compareRun(int rows, int cols, int row, int col, std::uint64_t length) {
  Console plain, run;
  useHeadless(plain);
  useHeadless(run);
  fillWitnesses(plain, rows, cols);
  fillWitnesses(run, rows, cols);
  setCursor(plain, row, col);
  setCursor(run, row, col);

  for (std::uint64_t i = 0; i < length; ++i) writeText(plain, ".");
  writeRun(run, '.', length);
  const std::string what = std::to_string(rows) + "x" + std::to_string(cols) + " screen, " +
                           std::to_string(length) + " dots from (" + std::to_string(row) + ", " +
                           std::to_string(col) + ")";
  expectSameConsole(plain, run, what);

  writeChar(plain, 0x0301);
  writeChar(run, 0x0301);
  expectSameConsole(plain, run, what + ", then a combining mark");
  writeText(plain, ".");
  writeRun(run, '.', 1);
  expectSameConsole(plain, run, what + ", then one dot more");
}

struct RunCase {
  const char* name;
  int rows, cols;
  std::vector<int> startRows;  // empty: every row
  std::vector<int> startCols;  // empty: every column
  int upTo;                    // every length up to this
  int rowsFilled;              // and the lengths about the end of each row
};

// From column col: every length up to c.upTo, and the lengths that end
// about the end of the cursor's row and of the c.rowsFilled rows after it.
std::vector<std::uint64_t> lengthsFrom(const RunCase& c, int col) {
  std::vector<std::uint64_t> lengths;
  for (int n = 0; n <= c.upTo; ++n) lengths.push_back(static_cast<std::uint64_t>(n));
  for (int k = 0; k <= c.rowsFilled; ++k)
    for (int d = -1; d <= 1; ++d) {
      const int n = c.cols - col + k * c.cols + d;
      if (n > c.upTo) lengths.push_back(static_cast<std::uint64_t>(n));
    }
  return lengths;
}

class WriteRunMatchesOneAtATime : public ::testing::TestWithParam<RunCase> {};

TEST_P(WriteRunMatchesOneAtATime, FromEveryStart) {
  const RunCase& c = GetParam();
  std::vector<int> startRows = c.startRows, startCols = c.startCols;
  if (startRows.empty())
    for (int r = 0; r < c.rows; ++r) startRows.push_back(r);
  if (startCols.empty())
    for (int col = 0; col < c.cols; ++col) startCols.push_back(col);
  for (int row : startRows)
    for (int col : startCols)
      for (std::uint64_t length : lengthsFrom(c, col)) {
        compareRun(c.rows, c.cols, row, col, length);
        if (::testing::Test::HasFatalFailure()) return;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WriteRunMatchesOneAtATime,
    ::testing::Values(
        // Small screens, every start and every length past the screen's
        // scrolling through itself more than once.
        RunCase{"twoRowsOneColumn", 2, 1, {}, {}, 8, 0}, RunCase{"twoRows", 2, 3, {}, {}, 15, 0},
        RunCase{"threeRows", 3, 4, {}, {}, 30, 0}, RunCase{"fiveRows", 5, 7, {}, {}, 60, 0},
        // The design's screen: every column on the rows where the dots
        // start, the rows before the last text row, the last text row and
        // the row that never scrolls, the run ending about the end of its
        // row and the two after it; and from a few columns, the screen
        // scrolled through whole.
        RunCase{"fullScreenShort", 25, 80, {0, 22, 23, 24}, {}, 2, 2},
        RunCase{"fullScreenLong", 25, 80, {0, 22, 23, 24}, {0, 1, 39, 48, 78, 79}, 0, 27}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A document's worth of dots (three million and one) scrolls the screen
// tens of thousands of times: the same screen as one at a time.
TEST(WriteRun, ManyScreensOfDots) { compareRun(25, 80, 11, 48, 3'000'001); }

// A burst brings the display up to date no more often than the dots one at
// a time would: a run of any length is at most one frame, and one when the
// display is behind (the dots of a reading on threads come only in bursts:
// they must show while it goes on).
TEST(WriteRun, OneFrameAtMostAndOneWhenDue) {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
  for (const std::uint64_t length : {std::uint64_t{3'000'000}, ~std::uint64_t{0} / 2}) {
    present(con);
    const int before = hb.presents;
    writeRun(con, '.', length);
    EXPECT_LE(hb.presents - before, 1) << length;
  }
  present(con);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int before = hb.presents;
  writeRun(con, '.', 1000);
  EXPECT_EQ(hb.presents - before, 1);
}

}  // namespace
}  // namespace console
