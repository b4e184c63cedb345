// The cell services that scrmeter wraps, direct attribute access, the
// equipment byte and taking over an existing screen.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

// A fresh console on a headless backend for each test. The order of the fields matters: con must
// exist before the initialiser of hb uses it.
struct CellTest : ::testing::Test {
  Console con;
  HeadlessBackend& hb = useHeadless(con);
};

TEST_F(CellTest, FreshConsoleIsBlankGreyOnBlack) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      ASSERT_EQ(con.screen.cells[r][c], (Cell{U' ', 0x07}));
      ASSERT_TRUE(con.screen.known[r][c]);
    }
  EXPECT_EQ(con.cursorRow, 0);
  EXPECT_EQ(con.cursorCol, 0);
}

// Of the five cells, two end row 3 and three begin row 4, so column 3 of row 4 is the first to
// keep its 0x07.
TEST_F(CellTest, PutCharAttrFillsInReadingOrderWithoutMovingTheCursor) {
  setCursor(con, 3, 78);
  putCharAttr(con, U'x', 0x70, 5);
  EXPECT_EQ(cellsText(con, 3, 78, 2), "xx");
  EXPECT_EQ(cellsText(con, 4, 0, 4), "xxx ");
  EXPECT_EQ(readAttr(con, 4, 2), 0x70);
  EXPECT_EQ(readAttr(con, 4, 3), 0x07);
  int row, col;
  getCursor(con, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 78);
}

TEST_F(CellTest, PutCharAttrStopsAtTheEndOfTheScreen) {
  setCursor(con, 24, 0);
  putCharAttr(con, U' ', 0x07, 80);
  setCursor(con, 24, 75);
  // Only 5 of the 500 cells fit between column 75 and the end of the last row; the rest are
  // dropped.
  putCharAttr(con, U'z', 0x0F, 500);
  EXPECT_EQ(cellsText(con, 24, 75, 5), "zzzzz");
  EXPECT_EQ(cellsText(con, 0, 0, 1), " ");  // nothing wrapped round
  // A zero or negative count writes nothing, so the z stays.
  putCharAttr(con, U'q', 0x0F, 0);
  putCharAttr(con, U'q', 0x0F, -3);
  EXPECT_EQ(cellsText(con, 24, 75, 1), "z");
}

TEST_F(CellTest, PutCharKeepsEachCellsAttribute) {
  // Every column gets an attribute of its own, 0 to 79, so one that putChar replaced or shifted
  // would show.
  for (int c = 0; c < kCols; ++c) writeAttr(con, 24, c, static_cast<Attr>(c));
  setCursor(con, 24, 0);
  putChar(con, U'-', 80);
  EXPECT_EQ(rowText(con, 24), std::string(80, '-'));
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(readAttr(con, 24, c), c);
  int row, col;
  getCursor(con, row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
}

TEST_F(CellTest, ControlCodesStandForTheirGlyphs) {
  // The four codes go into every second column, so the blanks between them show that each fills
  // one cell. The screen holds the glyph, not the code, which is why the cell saved below can be
  // written again unchanged.
  setCursor(con, 24, 0);
  putCharAttr(con, 0x18, 0x0F, 1);
  setCursor(con, 24, 2);
  putCharAttr(con, 0x19, 0x0F, 1);
  setCursor(con, 24, 4);
  putChar(con, 0x1B, 1);
  setCursor(con, 24, 6);
  putChar(con, 0x1A, 1);
  EXPECT_EQ(cellsText(con, 24, 0, 7), "↑ ↓ ← →");
  // A glyph read back and written again stays the same glyph.
  setCursor(con, 24, 0);
  Cell saved = readCellAtCursor(con);
  setCursor(con, 10, 10);
  putCharAttr(con, saved.ch, saved.attr, 1);
  EXPECT_EQ(readCellAtCursor(con), saved);
  // Its value is 0xE9, which code page 437 gives to another glyph, so a translation would change
  // the letter.
  putCharAttr(con, U'é', 0x07, 1);  // a Latin-1 letter is itself, not a code
  EXPECT_EQ(cellsText(con, 10, 10, 1), "é");
}

TEST_F(CellTest, ReadCellAtCursorGivesCharacterAndAttribute) {
  // Foreground 1 goes into the low four bits and background 3 into the high ones, which makes
  // 0x31.
  setColours(con, 1, 3);
  setCursor(con, 7, 9);
  writeText(con, "Q");
  // Writing the Q moved the cursor on to column 10, so it is put back before the read.
  setCursor(con, 7, 9);
  EXPECT_EQ(readCellAtCursor(con), (Cell{U'Q', 0x31}));
  EXPECT_EQ(con.cursorCol, 9);
}

TEST_F(CellTest, CursorShapeAndClampedPositions) {
  setCursorShape(con, 0, 12);
  EXPECT_EQ(con.cursorTop, 0);
  EXPECT_EQ(con.cursorBottom, 12);
  setCursor(con, 30, 200);
  int row, col;
  getCursor(con, row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 79);
}

TEST_F(CellTest, AttributesReadAndWrittenInPlace) {
  setCursor(con, 11, 11);
  writeText(con, "!");
  writeAttr(con, 11, 11, 0xB1);
  EXPECT_EQ(readAttr(con, 11, 11), 0xB1);
  EXPECT_EQ(cellsText(con, 11, 11, 1), "!");
  EXPECT_EQ(con.cursorCol, 12);  // the cursor is not involved
  writeAttr(con, 25, 0, 0x70);   // off the screen: ignored
  writeAttr(con, 0, -1, 0x70);
  // Reading off the screen gives 0, neither the 0x70 just written nor the blank's 0x07.
  EXPECT_EQ(readAttr(con, 25, 0), 0);
}

TEST_F(CellTest, EquipmentByteSaysMonochromeWithoutColours) {
  // Bits 4 and 5 hold the display type, where 3 means monochrome. The byte follows what the
  // backend says at each call, so changing hb.colour after attaching is enough.
  EXPECT_NE((equipmentByte(con) & 0x30) >> 4, 3);
  hb.colour = false;
  EXPECT_EQ((equipmentByte(con) & 0x30) >> 4, 3);
}

TEST_F(CellTest, AdoptedScreenIsTakenOverWithItsUnknownCells) {
  Screen given{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      given.cells[r][c] = Cell{U'.', 0x1E};
      // Row 5 alone is unknown, though its cells are filled like the others.
      given.known[r][c] = r != 5;
    }
  given.cells[0][0] = Cell{U'世', 0x07};
  given.cells[0][1] = Cell{kWideTail, 0x07};
  adoptScreen(con, given);
  EXPECT_EQ(readAttr(con, 3, 3), 0x1E);
  EXPECT_FALSE(con.screen.known[5][0]);
  // Three cells read back as two characters, because the tail of the wide one adds no text.
  EXPECT_EQ(cellsText(con, 0, 0, 3), "世.");
  setCursor(con, 5, 0);
  putChar(con, U'k', 1);  // written now, so known
  EXPECT_TRUE(con.screen.known[5][0]);
  EXPECT_FALSE(con.screen.known[5][1]);
}

}  // namespace
}  // namespace console
