// Whole runs of the ruler on the headless console: scripted keys and
// amounts, from the start sequence to the end.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "meter_fixture.h"
#include "scrmeter/count_list.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;

class EndKeys : public MeterTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(EndKeys, EndTheRulerAndLeaveTheScreenAsItWas) {
  // Keys after the end key are never read.
  MeterRun r = run({key::Down, key::Right, GetParam(), key::Down, key::Down});
  EXPECT_EQ(r.ending, Ending::byKey);
  EXPECT_EQ(hb.input.size(), 2u);
  EXPECT_EQ(m.state.row, 1);
  EXPECT_EQ(console::rowText(m.con, 24), std::string(80, ' '));
  for (int c = 0; c < 80; ++c) EXPECT_EQ(attr(24, c), 0x07);
  for (int row = 0; row < 24; ++row) expectRowAsBefore(row);
  EXPECT_EQ(m.con.cursorRow, 24);
  EXPECT_EQ(m.con.cursorCol, 0);
  EXPECT_EQ(m.con.cursorTop, 11);
  EXPECT_EQ(m.con.cursorBottom, 12);
}

INSTANTIATE_TEST_SUITE_P(Keys, EndKeys, ::testing::Values(key::Esc, keyOf('e'), keyOf('E')),
                         [](const auto& info) {
                           if (info.param == key::Esc) return std::string("Esc");
                           return std::string(console::charCode(info.param) == 'E' ? "UpperE"
                                                                                   : "LowerE");
                         });

TEST_F(MeterTest, ASessionOfMovesCountsSkipsAndACopy) {
  m.amounts.pending = "  25 cells\n-2\n";
  MeterRun r = run({key::Down, key::Down, key::Right, keyOf('c'), keyOf('+'), keyOf('w'),
                    keyOf('1'), key::End, keyOf('W'), keyOf('-'), key::Up, keyOf('w'), keyOf('*'),
                    keyOf('*'), keyOf('0'), keyOf('5'), key::Esc});
  // Count from (2, 1): +25 to (2, 26) records 25; End to (2, 79) records
  // 78 + 1 with origin 1; skipping back -2 to (3, 1) and up to (2, 1) gives
  // 0 + 1.
  EXPECT_EQ(m.state.countList, "25,79,1");
  EXPECT_EQ(m.state.row, 12);
  EXPECT_EQ(m.state.col, 40);
  EXPECT_EQ(m.state.count, 12 * 80 + 40 - (2 * 80 + 1));
  EXPECT_EQ(m.state.offset, 0);
  EXPECT_TRUE(m.state.saveScreen);
  EXPECT_EQ(r.screenText.substr(0, 28), "row 0: the quick brown fox\nr");
  EXPECT_EQ(std::count(r.screenText.begin(), r.screenText.end(), '\n'), 24);
  for (int row = 0; row < 24; ++row) expectRowAsBefore(row);
}

TEST_F(MeterTest, StatusFieldsAfterEachKeyOfASession) {
  startMeter(m);
  struct {
    std::uint16_t key;
    const char* countField;     // columns 52-62
    const char* positionField;  // columns 73-79
  } steps[] = {
      {key::Right, "Count:-OFF-", "( 0, 1)"}, {keyOf('c'), "Count:    0", "( 0, 1)"},
      {key::Down, "Count:   80", "( 1, 1)"},  {key::Home, "Count:   79", "( 1, 0)"},
      {keyOf('1'), "Count:   80", "( 2, 1)"}, {key::PgDn, "Count: 1919", "(24,80)"},
      {keyOf('C'), "Count:-OFF-", "(24,80)"}, {keyOf('5'), "Count:-OFF-", "(13,41)"},
  };
  for (const auto& step : steps) {
    handleKey(m, step.key);
    EXPECT_EQ(cells(24, 52, 11), step.countField);
    EXPECT_EQ(cells(24, 73, 7), step.positionField);
  }
}

TEST_F(MeterTest, TheTerminalGoingAwayStillEndsTheRun) {
  m.amounts.pending = "";
  MeterRun r = run({keyOf('c'), key::Right, keyOf('w'), keyOf('*')});  // and no end key
  EXPECT_EQ(r.ending, Ending::terminalGone);
  EXPECT_EQ(m.state.countList, "1");
  EXPECT_EQ(std::count(r.screenText.begin(), r.screenText.end(), '\n'), 24);
  EXPECT_EQ(console::rowText(m.con, 24), std::string(80, ' '));
}

TEST_F(MeterTest, UnknownCellsStayUnknownUntilTheRulerWritesThem) {
  // Over a terminal that could not be read, nothing of the work area is
  // drawn; only the key line is.
  before.known.fill(false);
  console::adoptScreen(m.con, before);
  MeterRun r = run({key::PgDn, keyOf('5'), key::Esc});
  for (int row = 0; row < 24; ++row)
    for (int c = 0; c < 80; ++c) ASSERT_FALSE(m.con.screen.known[row][c]);
  for (int c = 0; c < 80; ++c) EXPECT_TRUE(m.con.screen.known[24][c]);
}

}  // namespace
}  // namespace scrmeter::testing
