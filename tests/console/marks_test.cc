// Combining marks in cells: which characters join the cell before them, and
// the text output's placing of Unicode text (writeChar): a mark in its
// character's cell, several of them, more than a cell keeps, a mark at a
// row's start, after a wide character, after the row wrapped or scrolled,
// and on a screen of another size.
#include "console/marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

constexpr char32_t kAcute = 0x301, kCircumflex = 0x302, kTilde = 0x303, kMacron = 0x304,
                   kOverline = 0x305, kBreve = 0x306;

struct JoinCase {
  const char* name;
  char32_t base;
  char32_t ch;
  bool joins;
};

class Joins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Joins, OnlyCharactersOfNoWidthThatBelongToTheCharacterBefore) {
  const JoinCase& c = GetParam();
  Cell cell{c.base, 0x07};
  EXPECT_EQ(joinsCell(cell, c.ch), c.joins);
  EXPECT_EQ(addMark(cell, c.ch), c.joins);
  EXPECT_EQ(markCount(cell), c.joins ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Joins,
    ::testing::Values(
        JoinCase{"acuteOnLetter", U'e', kAcute, true}, JoinCase{"acuteOnBlank", U' ', kAcute, true},
        JoinCase{"viramaOnDevanagari", 0x924, 0x94D, true},
        JoinCase{"vowelSignBelow", 0x915, 0x941, true}, JoinCase{"hebrewPoint", 0x5E9, 0x5B8, true},
        JoinCase{"arabicShadda", 0x628, 0x651, true},
        JoinCase{"joinerOnEmoji", 0x1F468, 0x200D, true},
        JoinCase{"variationSelector", 0x2764, 0xFE0F, true},
        JoinCase{"markOnWideCharacter", U'世', kAcute, true},
        // A spacing vowel sign takes a column of its own.
        JoinCase{"spacingMarkHasItsOwnCell", 0x915, 0x93F, false},
        JoinCase{"letter", U'e', U'x', false}, JoinCase{"zeroWidthSpace", U'e', 0x200B, false},
        JoinCase{"directionMark", U'e', 0x200F, false}, JoinCase{"control", U'e', 0x07, false},
        JoinCase{"c1Control", U'e', 0x85, false}, JoinCase{"surrogate", U'e', 0xDC01, false},
        JoinCase{"beyondUnicode", U'e', 0x110001, false},
        JoinCase{"rightHalfIsNoCharacter", kWideTail, kAcute, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Marks, ACellKeepsItsBoundAndDropsTheRest) {
  Cell cell{U'a', 0x07};
  for (char32_t m : {kAcute, kCircumflex, kTilde, kMacron}) EXPECT_TRUE(addMark(cell, m));
  EXPECT_FALSE(addMark(cell, kOverline));
  EXPECT_EQ(markCount(cell), kMarksPerCell);
  std::string text;
  appendMarks(text, cell);
  EXPECT_EQ(text, "\u0301\u0302\u0303\u0304");
  Cell plain{U'a', 0x07};
  EXPECT_FALSE(cell == plain);  // the marks are part of what a cell shows
}

struct WriteTest : ::testing::Test {
  Console con;
  HeadlessBackend& hb = useHeadless(con);

  void write(const std::u32string& text) {
    for (char32_t ch : text) writeChar(con, ch);
  }
  const Cell& at(int row, int col) const { return con.screen.cells[row][col]; }
  std::u32string marksAt(int row, int col) const {
    std::u32string m;
    for (int i = 0; i < markCount(at(row, col)); ++i) m += at(row, col).marks[i];
    return m;
  }
  void expectCursor(int row, int col) {
    EXPECT_EQ(con.cursorRow, row);
    EXPECT_EQ(con.cursorCol, col);
  }
};

TEST_F(WriteTest, AMarkJoinsTheCharacterBeforeIt) {
  setCursor(con, 2, 10);
  write(U"caf\u0065\u0301!");
  EXPECT_EQ(at(2, 13).ch, U'e');
  EXPECT_EQ(marksAt(2, 13), U"\u0301");
  EXPECT_EQ(at(2, 14).ch, U'!');  // the mark took no cell
  expectCursor(2, 15);
  EXPECT_EQ(cellsText(con, 2, 10, 5), "cafe\u0301!");
}

TEST_F(WriteTest, DevanagariAndHebrewKeepEveryMarkInOrder) {
  // कुत्ता: क with its vowel sign below, त with its virama, त, the spacing
  // vowel sign ा in a cell of its own: four cells.
  write(U"\u0915\u0941\u0924\u094D\u0924\u093E");
  expectCursor(0, 4);
  EXPECT_EQ(marksAt(0, 0), U"\u0941");
  EXPECT_EQ(marksAt(0, 1), U"\u094D");
  EXPECT_EQ(at(0, 3).ch, 0x93Eu);
  EXPECT_EQ(rowText(con, 0).substr(0, 18), "कुत्ता");
  // שָׁ: a letter with two points.
  setCursor(con, 1, 0);
  write(U"\u05E9\u05B8\u05C1x");
  EXPECT_EQ(marksAt(1, 0), U"\u05B8\u05C1");
  EXPECT_EQ(at(1, 1).ch, U'x');
}

TEST_F(WriteTest, MarksBeyondTheBoundAreDroppedAndTheNextCharacterIsUnharmed) {
  write(U"a\u0301\u0302\u0303\u0304\u0305\u0306b\u0301");
  EXPECT_EQ(marksAt(0, 0), U"\u0301\u0302\u0303\u0304");
  EXPECT_EQ(at(0, 1).ch, U'b');
  EXPECT_EQ(marksAt(0, 1), U"\u0301");
  expectCursor(0, 2);
  // Ten thousand marks on one character: still four, nothing moves.
  for (int i = 0; i < 10000; ++i) writeChar(con, kBreve);
  EXPECT_EQ(marksAt(0, 1), U"\u0301\u0306\u0306\u0306");
  expectCursor(0, 2);
}

TEST_F(WriteTest, AMarkAtARowStartIsDropped) {
  setCursor(con, 3, 0);
  write(U"\u0301");
  EXPECT_EQ(markCount(at(3, 0)), 0);
  EXPECT_EQ(markCount(at(2, 79)), 0);
  expectCursor(3, 0);
  // After a line end too: the character before it is on another row.
  setCursor(con, 5, 0);
  write(U"x");
  endLine(con);
  write(U"\u0301y");
  EXPECT_EQ(markCount(at(5, 0)), 0);
  EXPECT_EQ(at(6, 0).ch, U'y');
  EXPECT_EQ(markCount(at(6, 0)), 0);
}

TEST_F(WriteTest, AfterTheCursorMovedAMarkJoinsTheCellLeftOfIt) {
  setCursor(con, 4, 20);
  write(U"\u0301");  // joins the blank in column 19
  EXPECT_EQ(marksAt(4, 19), U"\u0301");
  expectCursor(4, 20);
  writeText(con, "n");  // code page 437 text is a character to join as well
  write(U"\u0303");
  EXPECT_EQ(marksAt(4, 20), U"\u0303");
}

TEST_F(WriteTest, AMarkAfterAWideCharacterJoinsItsLeftHalf) {
  write(U"世\u0301");
  EXPECT_EQ(at(0, 0).ch, U'世');
  EXPECT_EQ(marksAt(0, 0), U"\u0301");
  EXPECT_EQ(at(0, 1).ch, kWideTail);
  EXPECT_EQ(markCount(at(0, 1)), 0);
  expectCursor(0, 2);
  // The same when the cursor was moved to just right of it.
  setCursor(con, 0, 2);
  write(U"\u0302");
  EXPECT_EQ(marksAt(0, 0), U"\u0301\u0302");
  EXPECT_EQ(cellsText(con, 0, 0, 3), "世\u0301\u0302 ");
}

TEST_F(WriteTest, AMarkAfterTheLastColumnJoinsItEvenWhenTheScreenScrolled) {
  // The character filled the row and the cursor went on: the mark still
  // joins it, as on a terminal, which holds its cursor there.
  setCursor(con, 2, 79);
  write(U"x\u0301");
  EXPECT_EQ(marksAt(2, 79), U"\u0301");
  EXPECT_EQ(markCount(at(3, 0)), 0);
  expectCursor(3, 0);
  // On row 23 the new row scrolls: the character moved up with its row.
  setCursor(con, 23, 79);
  write(U"y\u0302");
  EXPECT_EQ(at(22, 79).ch, U'y');
  EXPECT_EQ(marksAt(22, 79), U"\u0302");
  expectCursor(23, 0);
  // Row 24 never scrolls: its character stays where it was written.
  setCursor(con, 24, 79);
  write(U"z\u0303");
  EXPECT_EQ(at(24, 79).ch, U'z');
  EXPECT_EQ(marksAt(24, 79), U"\u0303");
}

TEST_F(WriteTest, AWideCharacterInTheLastColumnGoesToTheNextRow) {
  setCursor(con, 1, 79);
  write(U"世\u0301");
  EXPECT_EQ(at(1, 79).ch, U' ');
  EXPECT_EQ(at(2, 0).ch, U'世');
  EXPECT_EQ(at(2, 1).ch, kWideTail);
  EXPECT_EQ(marksAt(2, 0), U"\u0301");
  expectCursor(2, 2);
}

TEST_F(WriteTest, CharactersOfNoWidthThatJoinNothingShowNothing) {
  write(U"a\u200B\u200F\u0007b");
  EXPECT_EQ(markCount(at(0, 0)), 0);
  EXPECT_EQ(at(0, 1).ch, U'b');
  expectCursor(0, 2);
}

TEST_F(WriteTest, ANewCharacterInACellTakesItsMarksAway) {
  write(U"e\u0301f\u0301g\u0301h\u0301");
  setCursor(con, 0, 0);
  write(U"x");  // the text output
  EXPECT_EQ(markCount(at(0, 0)), 0);
  setCursor(con, 0, 1);
  putChar(con, U'y', 1);  // the cell services
  EXPECT_EQ(markCount(at(0, 1)), 0);
  putCharAttr(con, U'z', 0x1E, 1);
  EXPECT_EQ(markCount(at(0, 1)), 0);
  writeAttr(con, 0, 2, 0x1E);  // a new colour keeps them
  EXPECT_EQ(marksAt(0, 2), U"\u0301");
  clearScreen(con);
  EXPECT_EQ(markCount(at(0, 3)), 0);
}

TEST_F(WriteTest, MarksScrollWithTheirRows) {
  setCursor(con, 5, 0);
  write(U"e\u0301");
  setCursor(con, 23, 0);
  endLine(con);
  EXPECT_EQ(marksAt(4, 0), U"\u0301");
  EXPECT_EQ(markCount(at(5, 0)), 0);
}

TEST(MarksGeometry, TheRulesHoldOnAScreenOfAnySize) {
  Console con;
  useHeadless(con);
  resizeScreen(con, 6, 3);
  clearScreen(con);
  for (char32_t ch : std::u32string(U"ab\u0301c\u0302世\u0303d")) writeChar(con, ch);
  // a b́ ĉ on row 0 (ĉ in the last column), 世̃ on row 1 with d after it.
  EXPECT_EQ(rowText(con, 0), "ab\u0301c\u0302");
  EXPECT_EQ(rowText(con, 1), "世\u0303d");
  EXPECT_EQ(con.cursorRow, 2);
  EXPECT_EQ(con.cursorCol, 0);
  // One column: a wide character cannot stand and shows as one that fits.
  resizeScreen(con, 4, 1);
  clearScreen(con);
  for (char32_t ch : std::u32string(U"世\u0301x")) writeChar(con, ch);
  EXPECT_EQ(rowText(con, 0), "\uFFFD\u0301");
  EXPECT_EQ(rowText(con, 1), "x");
}

}  // namespace
}  // namespace console
