// A screen of another size than 80x25, as a program that covers the whole
// terminal gives it: the cell services, the text output and the frames
// follow its size, and a new size keeps what both sizes share.
#include <gtest/gtest.h>

#include <string>

#include "console/render.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

TEST(Geometry, TheDefaultScreenIsEightyByTwentyFive) {
  Screen s;
  EXPECT_EQ(s.rows(), kRows);
  EXPECT_EQ(s.cols(), kCols);
  Console con;
  useHeadless(con);
  EXPECT_EQ(con.screen.rows(), 25);
  EXPECT_EQ(con.screen.cols(), 80);
}

TEST(Geometry, CellServicesAndTextOutputFollowTheSize) {
  for (auto [rows, cols] : {std::pair{43, 132}, std::pair{50, 200}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    Console con;
    useHeadless(con);
    resizeScreen(con, rows, cols);
    // The cursor reaches the last cell and no further.
    setCursor(con, 1000, 1000);
    EXPECT_EQ(con.cursorRow, rows - 1);
    EXPECT_EQ(con.cursorCol, cols - 1);
    putCharAttr(con, U'Z', 0x1E, 5);  // stops at the end of the screen
    EXPECT_EQ(con.screen.cells[rows - 1][cols - 1], (Cell{U'Z', 0x1E}));
    // A run from a row's last cell goes on in the next row.
    setCursor(con, 3, cols - 1);
    putCharAttr(con, U'x', 0x07, 2);
    EXPECT_EQ(con.screen.cells[3][cols - 1].ch, U'x');
    EXPECT_EQ(con.screen.cells[4][0].ch, U'x');
    // Text wraps at the last column; below the last text row the text rows
    // scroll and the last row stays.
    clearScreen(con);
    writeText(con, std::string(cols + 3, 'a'));
    EXPECT_EQ(con.cursorRow, 1);
    EXPECT_EQ(con.cursorCol, 3);
    setCursor(con, rows - 1, 0);
    putCharAttr(con, U'K', 0x70, 1);
    setCursor(con, rows - 2, 0);
    writeText(con, "bottom\nnext");
    EXPECT_EQ(cellsText(con, rows - 3, 0, 6), "bottom");
    EXPECT_EQ(cellsText(con, rows - 2, 0, 4), "next");
    EXPECT_EQ(con.screen.cells[rows - 1][0].ch, U'K');
    EXPECT_EQ(rowText(con, 0).size(), static_cast<std::size_t>(cols));
  }
}

TEST(Geometry, ANewSizeKeepsTheSharedCellsAndTheCursorInside) {
  Console con;
  useHeadless(con);
  setCursor(con, 24, 79);
  putCharAttr(con, U'#', 0x4E, 1);
  resizeScreen(con, 40, 120);
  EXPECT_EQ(con.screen.cells[24][79], (Cell{U'#', 0x4E}));
  EXPECT_TRUE(con.screen.known[24][79]);
  // What the larger display shows beyond the old screen is not ours.
  EXPECT_FALSE(con.screen.known[30][0]);
  EXPECT_FALSE(con.screen.known[0][100]);
  EXPECT_EQ(con.screen.cells[30][100], (Cell{U' ', 0x07}));
  setCursor(con, 39, 119);
  resizeScreen(con, 30, 90);
  EXPECT_EQ(con.cursorRow, 29);
  EXPECT_EQ(con.cursorCol, 89);
  EXPECT_EQ(con.screen.cells[24][79].ch, U'#');
}

TEST(Geometry, TheScreenFollowsTheDisplayOnlyWhenAskedAndLargeEnough) {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
  EXPECT_FALSE(followDisplaySize(con, kRows, kCols));  // the same size
  hb.rows = 24;
  hb.cols = 200;
  EXPECT_FALSE(followDisplaySize(con, kRows, kCols));  // too small: kept
  EXPECT_EQ(con.screen.rows(), 25);
  hb.rows = 50;
  EXPECT_TRUE(followDisplaySize(con, kRows, kCols));
  EXPECT_EQ(con.screen.rows(), 50);
  EXPECT_EQ(con.screen.cols(), 200);
}

TEST(Geometry, FramesDrawBeyondColumnEightyAndStopAtTheTerminalsEdge) {
  Console con;
  useHeadless(con);
  resizeScreen(con, 40, 120);
  Display d;
  RenderOptions o;
  setCursor(con, 35, 110);
  putCharAttr(con, U'Q', 0x07, 1);
  std::string frame = renderFrame(d, con, o);
  EXPECT_NE(frame.find("\x1b[36;111H"), std::string::npos);
  // After the terminal shrank, until the screen takes the new size, what
  // lies beyond the terminal is not drawn.
  invalidate(d, false);
  o.visibleRows = 30;
  o.visibleCols = 100;
  frame = renderFrame(d, con, o);
  EXPECT_EQ(frame.find('Q'), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[31;"), std::string::npos);
  // A screen over the whole terminal is left on its own last row.
  o.clearBelow = false;
  EXPECT_NE(leaveSequence(con.screen, o, 40).find("\x1b[40;1H\x1b[2K"), std::string::npos);
}

}  // namespace
}  // namespace console
