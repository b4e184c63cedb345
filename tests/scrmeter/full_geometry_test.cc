// The ruler over the whole terminal (--full): every movement, skip and output
// rule with the terminal's rows and columns in place of 25 and 80, at 132x43
// and 200x50, and a new size taken at the next key.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "meter_fixture.h"
#include "scrmeter/meter.h"
#include "scrmeter/screen_access.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;

// A ruler with --full over a terminal of g's size showing earlierScreen.
struct FullRuler {
  std::unique_ptr<Meter> meter = std::make_unique<Meter>();
  Meter& m = *meter;
  console::HeadlessBackend& hb = console::useHeadless(m.con);
  console::Screen before;

  explicit FullRuler(const Geometry& g) : before(earlierScreen(g.rows, g.cols)) {
    hb.rows = g.rows;
    hb.cols = g.cols;
    console::adoptScreen(m.con, before);
    m.state.geometry = g;
    m.followsTerminal = true;
    m.amounts.typed = false;
  }
  void press(const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) {
      takeTerminalSize(m);  // as the key loop does before each key
      handleKey(m, k);
    }
  }
  std::string cells(int row, int col, int len) const {
    return console::cellsText(m.con, row, col, len);
  }
};

// The two larger terminals with the numbers their rules give, written out
// rather than computed, so that a wrong formula cannot agree with itself.
struct Size {
  const char* name;
  Geometry g;
  int lastCell;  // PgDn's count from (0, 0)
  int centreRow, centreCol;
  std::string lastCellShown;  // the position field at the last cell
};
const Size kSizes[] = {
    {"132x43", {43, 132}, 5543, 21, 66, "(41,131)"},
    {"200x50", {50, 200}, 9799, 24, 100, "(48,199)"},
};

struct MoveCase {
  std::string name;
  int row, col;
  std::vector<std::uint16_t> keys;
  std::string amounts;
  int wantRow, wantCol, wantCountChange;
};

std::vector<MoveCase> casesFor(const Size& s) {
  const int R = s.g.rows - 2, C = s.g.cols - 1, W = s.g.cols, last = s.lastCell;
  auto n = [](int v) { return std::to_string(v) + "\n"; };
  return {
      {"right at the last cell stays", R, C, {key::Right}, "", R, C, 0},
      {"right at a row end wraps", 5, C, {key::Right}, "", 6, 0, 1},
      {"right beyond column 80", 5, 79, {key::Right}, "", 5, 80, 1},
      {"left at the first cell stays", 0, 0, {key::Left}, "", 0, 0, 0},
      {"left at a row start wraps", 6, 0, {key::Left}, "", 5, C, -1},
      {"up in row 0 does nothing", 0, 117, {key::Up}, "", 0, 117, 0},
      {"up", 7, 117, {key::Up}, "", 6, 117, -W},
      {"down in the last work row does nothing", R, 5, {key::Down}, "", R, 5, 0},
      {"down from row 24 on", 24, 5, {key::Down}, "", 25, 5, W},
      {"PgDn from the first cell", 0, 0, {key::PgDn}, "", R, C, last},
      {"PgDn then PgUp", 0, 0, {key::PgDn, key::PgUp}, "", 0, 0, 0},
      {"End from Home", 9, 0, {key::End}, "", 9, C, C},
      {"5 from the first cell",
       0,
       0,
       {keyOf('5')},
       "",
       s.centreRow,
       s.centreCol,
       s.centreRow * W + s.centreCol},
      {"skip forward to the last cell", 0, 0, {keyOf('+')}, n(last), R, C, last},
      {"skip forward past the last cell is refused", 0, 0, {keyOf('+')}, n(last + 1), 0, 0, 0},
      {"skip back to the first cell", 10, 10, {keyOf('-')}, n(10 * W + 10), 0, 0, -(10 * W + 10)},
      {"skip back past the first cell is refused", 10, 10, {keyOf('-')}, n(10 * W + 11), 10, 10, 0},
      {"a skip across a row end", 2, W - 2, {keyOf('+')}, "5\n", 3, 3, 5},
      {"a skip back across a row end", 3, 3, {keyOf('-')}, "5\n", 2, W - 2, -5},
  };
}

TEST(FullGeometry, MovesJumpsAndSkipsTakeTheTerminalsBounds) {
  for (const Size& size : kSizes) {
    EXPECT_EQ(size.g.lastCell(), size.lastCell) << size.name;
    for (const MoveCase& c : casesFor(size)) {
      SCOPED_TRACE(std::string(size.name) + ": " + c.name);
      FullRuler f(size.g);
      startMeter(f.m);
      f.m.state.row = static_cast<std::int16_t>(c.row);
      f.m.state.col = static_cast<std::int16_t>(c.col);
      f.m.state.count = 100;
      display::setCursor(f.m.con, c.row, c.col);
      f.m.amounts.pending = c.amounts;
      f.press(c.keys);
      EXPECT_EQ(f.m.state.row, c.wantRow);
      EXPECT_EQ(f.m.state.col, c.wantCol);
      EXPECT_EQ(f.m.state.count - 100, c.wantCountChange);
      EXPECT_EQ(f.m.con.cursorRow, c.wantRow);
      EXPECT_EQ(f.m.con.cursorCol, c.wantCol);
    }
  }
}

TEST(FullGeometry, TheKeyLineIsTheLastRowWithItsFieldsInTheFirstEightyColumns) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    FullRuler f(size.g);
    const int keyLine = size.g.rows - 1;
    startMeter(f.m);
    EXPECT_EQ(f.cells(keyLine, 0, 52), "↑ ↓ ← → Home End Up Dn Count Wrt *Sv + - 0 1 5 Esc  ");
    EXPECT_EQ(f.cells(keyLine, 52, 11), "Count:-OFF-");
    EXPECT_EQ(f.cells(keyLine, 64, 8), "offset 0");
    // Three-digit columns: the field grows by one, into column 80.
    EXPECT_EQ(f.cells(keyLine, 73, 8), "( 0,  0)");
    f.press({keyOf('c'), key::PgDn});
    EXPECT_EQ(f.cells(keyLine, 58, 5), " " + std::to_string(size.lastCell));
    EXPECT_EQ(f.cells(keyLine, 73, 8), size.lastCellShown);
    f.press({keyOf('1')});
    EXPECT_EQ(f.cells(keyLine, 71, 1), "1");
    EXPECT_EQ(f.cells(keyLine, 58, 5), " " + std::to_string(size.lastCell + 1));
    // Nothing of the work area was touched; the rest of the key line's row
    // keeps its blanks.
    for (int r = 0; r < keyLine; ++r)
      ASSERT_NO_FATAL_FAILURE({
        for (int c = 0; c < size.g.cols; ++c)
          ASSERT_EQ(f.m.con.screen.cells[r][c], f.before.cells[r][c]) << r << "," << c;
      });
    EXPECT_EQ(f.cells(keyLine, 81, size.g.cols - 81), std::string(size.g.cols - 81, ' '));
  }
}

TEST(FullGeometry, ThePromptBorrowsTheRowAboveTheKeyLineAndGivesItBack) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    FullRuler f(size.g);
    startMeter(f.m);
    f.m.amounts.typed = true;
    console::scriptText(f.hb, "150\n");
    f.press({keyOf('+')});
    EXPECT_EQ(f.m.state.row, 150 / size.g.cols);
    EXPECT_EQ(f.m.state.col, 150 % size.g.cols);
    const int promptRow = size.g.rows - 2;
    for (int c = 0; c < size.g.cols; ++c)
      ASSERT_EQ(f.m.con.screen.cells[promptRow][c], f.before.cells[promptRow][c]) << c;
  }
}

TEST(FullGeometry, TheCopyHoldsEveryWorkRowWhole) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    FullRuler f(size.g);
    f.m.con.screen.cells[3][120] = console::Cell{U'X', 0x07};
    console::scriptKeys(f.hb, {keyOf('*'), key::Esc});
    MeterRun r = runMeter(f.m);
    std::vector<std::string> lines;
    std::istringstream in(r.screenText);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(size.g.rows - 1));
    EXPECT_EQ(lines[0], "row 0: the quick brown fox");
    EXPECT_EQ(lines[3], "row 3: the quick brown fox" + std::string(120 - 26, ' ') + "X");
    // The last work row has a character in the last column: W characters.
    EXPECT_EQ(lines.back(), "row " + std::to_string(size.g.rows - 2) + ": the quick brown fox" +
                                std::string(size.g.cols - 27 - (size.g.rows - 2 >= 10), ' ') + "#");
    EXPECT_EQ(lines.back().size(), static_cast<std::size_t>(size.g.cols));
  }
}

TEST(FullGeometry, ANewSizeIsTakenAtTheNextKey) {
  FullRuler f(Geometry{43, 132});
  startMeter(f.m);
  f.press({keyOf('c'), key::PgDn});
  ASSERT_EQ(f.m.state.count, 5543);
  // Smaller: the cursor is kept inside, the count follows the move it made
  // (from (41, 131) to (28, 99) on 100 columns), the key line is row 29.
  f.hb.rows = 30;
  f.hb.cols = 100;
  f.press({key::Right});  // at the new last cell: stays
  EXPECT_EQ(f.m.state.geometry.rows, 30);
  EXPECT_EQ(f.m.state.geometry.cols, 100);
  EXPECT_EQ(f.m.state.row, 28);
  EXPECT_EQ(f.m.state.col, 99);
  EXPECT_EQ(f.m.state.count, 5543 + (28 * 100 + 99) - (41 * 100 + 131));
  EXPECT_EQ(f.cells(29, 52, 11), "Count: 4211");
  EXPECT_EQ(f.cells(29, 64, 8), "offset 0");
  EXPECT_EQ(f.cells(29, 73, 8), "(28, 99)");  // columns up to 100 with origin 1
  // Larger: the old key line becomes light grey blanks of the work area, the
  // new one is the last row.
  f.hb.rows = 40;
  f.hb.cols = 120;
  f.press({key::Down});
  EXPECT_EQ(f.m.state.row, 29);
  for (int c = 0; c < 100; ++c) ASSERT_EQ(f.m.con.screen.cells[29][c], (console::Cell{U' ', 0x07}));
  EXPECT_EQ(f.cells(39, 52, 11), "Count: 4331");  // no move inside, then one row down
  EXPECT_EQ(f.cells(39, 73, 8), "(29, 99)");
  // Smaller than 80x25 is never taken: the terminal shows its message then.
  f.hb.rows = 20;
  f.press({key::Up});
  EXPECT_EQ(f.m.state.geometry.rows, 40);
}

TEST(FullGeometry, NumbersTooWideForTheirFieldsMoveTheFieldsAlong) {
  // 300x60: the count reaches 17699 and -17699, six characters; the offset
  // and position fields stand one column further right.
  FullRuler f(Geometry{60, 300});
  startMeter(f.m);
  EXPECT_EQ(f.cells(59, 52, 30), "Count:-OFF-  offset 0 ( 0,  0)");
  f.press({key::PgDn, keyOf('c'), key::PgUp});
  EXPECT_EQ(f.cells(59, 52, 30), "Count:-17699 offset 0 ( 0,  0)");
}

}  // namespace
}  // namespace scrmeter::testing
