// The text output rules: wrap, the next-row rule for an item that does not
// fit, scrolling of rows 0-23 with row 24 fixed, integers, "####" and "%",
// move to column, colours and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

struct OutputTest : ::testing::Test {
  Console con;
  HeadlessBackend& hb = useHeadless(con);

  // Marks every row with its own letter so that scrolling shows.
  void letterRows() {
    for (int r = 0; r < kRows; ++r) {
      setCursor(con, r, 0);
      putCharAttr(con, static_cast<char32_t>('A' + r), 0x07, 1);
    }
  }
  void expectCursor(int row, int col) {
    EXPECT_EQ(con.cursorRow, row);
    EXPECT_EQ(con.cursorCol, col);
  }
};

int utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct WriteCase {
  const char* name;
  int row, col;  // cursor before
  std::vector<std::string> items;
  int endRow, endCol;      // cursor after
  int checkRow, checkCol;  // where `expect` must stand
  std::string expect;
};

class WriteRules : public OutputTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRules, PlacesTextAndCursor) {
  const WriteCase& c = GetParam();
  setCursor(con, c.row, c.col);
  for (const std::string& item : c.items) writeText(con, item);
  EXPECT_EQ(cellsText(con, c.checkRow, c.checkCol, utf8Length(c.expect)), c.expect);
  expectCursor(c.endRow, c.endCol);
}

INSTANTIATE_TEST_SUITE_P(
    Items, WriteRules,
    ::testing::Values(
        WriteCase{"plain", 3, 5, {"abc"}, 3, 8, 3, 5, "abc"},
        WriteCase{"carriageReturn", 3, 5, {"ab\rcd"}, 4, 2, 4, 0, "cd"},
        WriteCase{"lineFeed", 3, 5, {"ab\ncd"}, 4, 2, 4, 0, "cd"},
        WriteCase{"crAndLfAreTwoRows", 3, 5, {"ab\r\ncd"}, 5, 2, 5, 0, "cd"},
        // Exactly filling the row: written in place, cursor already below.
        WriteCase{"fitsExactly", 3, 77, {"xyz"}, 4, 0, 3, 77, "xyz"},
        WriteCase{"doesNotFitGoesDown", 3, 78, {"xyz"}, 4, 3, 4, 0, "xyz"},
        WriteCase{"doesNotFitLeavesRowAlone", 3, 78, {"xyz"}, 4, 3, 3, 78, "  "},
        // From column 0 a long item wraps instead.
        WriteCase{"longFromColumn0Wraps", 3, 0, {std::string(82, 'q')}, 4, 2, 4, 0, "qq"},
        // Only the part before a line break has to fit; having filled the
        // row, the cursor is already below, so the break adds an empty row.
        WriteCase{"fitBeforeBreak", 3, 78, {"ab\rcdef"}, 5, 4, 3, 78, "ab"},
        WriteCase{"breakAfterFullRow", 3, 78, {"ab\rcdef"}, 5, 4, 5, 0, "cdef"},
        WriteCase{"twoItemsSecondMoves", 3, 70, {"12345", "abcdef"}, 4, 6, 4, 0, "abcdef"},
        WriteCase{"controlCodesAreGlyphs",
                  0,
                  0,
                  {"\x10\x11\x07\x09"},
                  0,
                  4,
                  0,
                  0,
                  "\u25BA\u25C4\u2022\u25CB"},
        WriteCase{"boxGlyphs", 0, 0, {"\xC9\xCD\xBB\xBA\xC8\xBC"}, 0, 6, 0, 0, "╔═╗║╚╝"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputTest, TextTakesTheCurrentColours) {
  setColours(con, 1, 3);
  writeText(con, "hi");
  EXPECT_EQ(readAttr(con, 0, 0), 0x31);
  EXPECT_EQ(readAttr(con, 0, 1), 0x31);
  EXPECT_EQ(readAttr(con, 0, 2), 0x07);
}

TEST_F(OutputTest, NewRowBelowRow23ScrollsRows0To23Only) {
  letterRows();
  setCursor(con, 23, 5);
  setColours(con, 1, 3);
  endLine(con);
  EXPECT_EQ(cellsText(con, 0, 0, 1), "B");   // row 0 gone
  EXPECT_EQ(cellsText(con, 22, 0, 1), "X");  // row 23 moved up
  EXPECT_EQ(rowText(con, 23), std::string(80, ' '));
  EXPECT_EQ(readAttr(con, 23, 0), 0x31);     // the new row in the current colours
  EXPECT_EQ(cellsText(con, 24, 0, 1), "Y");  // row 24 stays
  expectCursor(23, 0);
}

TEST_F(OutputTest, NewRowFromRow24ScrollsTextRowsAndLandsOnRow23) {
  letterRows();
  setCursor(con, 24, 10);
  endLine(con);
  EXPECT_EQ(cellsText(con, 0, 0, 1), "B");
  EXPECT_EQ(cellsText(con, 24, 0, 1), "Y");
  expectCursor(23, 0);
}

TEST_F(OutputTest, WrapOffTheLastColumnOfRow23Scrolls) {
  letterRows();
  setCursor(con, 23, 79);
  writeText(con, "z");
  EXPECT_EQ(cellsText(con, 22, 79, 1), "z");
  EXPECT_EQ(cellsText(con, 0, 0, 1), "B");
  expectCursor(23, 0);
}

TEST_F(OutputTest, ThousandsOfDotsScrollAndKeepRow24) {
  letterRows();
  setCursor(con, 11, 48);
  for (int i = 0; i < 5000; ++i) writeText(con, ".");
  EXPECT_EQ(cellsText(con, 24, 0, 1), "Y");
  // 5000 dots from (11, 48): the last one stands just left of the cursor.
  int cells = 11 * 80 + 48 + 5000;
  int lastCol = (cells - 1) % 80;
  expectCursor(23, (lastCol + 1) % 80);
  EXPECT_EQ(cellsText(con, 23, 0, lastCol + 1), std::string(lastCol + 1, '.'));
  EXPECT_EQ(rowText(con, 22), std::string(80, '.'));
}

struct NumberCase {
  std::int64_t value;
  std::string integer;  // writeInteger
  std::string field;    // writeField4
};

class Numbers : public OutputTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(Numbers, IntegerAndField) {
  const NumberCase& c = GetParam();
  writeInteger(con, c.value);
  EXPECT_EQ(cellsText(con, 0, 0, static_cast<int>(c.integer.size()) + 1), c.integer + " ");
  EXPECT_EQ(con.cursorCol, static_cast<int>(c.integer.size()));
  setCursor(con, 5, 0);
  writeField4(con, c.value);
  EXPECT_EQ(cellsText(con, 5, 0, static_cast<int>(c.field.size()) + 1), c.field + " ");
  EXPECT_EQ(con.cursorCol, static_cast<int>(c.field.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Numbers,
    ::testing::Values(NumberCase{0, " 0 ", "   0"}, NumberCase{7, " 7 ", "   7"},
                      NumberCase{-7, "-7 ", "  -7"}, NumberCase{9999, " 9999 ", "9999"},
                      NumberCase{10000, " 10000 ", "%10000"}, NumberCase{-999, "-999 ", "-999"},
                      NumberCase{-1000, "-1000 ", "%-1000"},
                      NumberCase{INT64_MIN, "-9223372036854775808 ", "%-9223372036854775808"}),
    // Named by the value: "value_minus7" for -7.
    [](const auto& info) {
      std::string value = std::to_string(info.param.value);
      return "value_" + (value[0] == '-' ? "minus" + value.substr(1) : value);
    });

TEST_F(OutputTest, IntegerIsOneItemForTheNextRowRule) {
  setCursor(con, 2, 76);
  writeInteger(con, 1234);  // " 1234 " needs six columns
  EXPECT_EQ(cellsText(con, 3, 0, 6), " 1234 ");
  EXPECT_EQ(cellsText(con, 2, 76, 4), "    ");
  setCursor(con, 6, 77);
  writeField4(con, 12);  // "  12" needs four
  EXPECT_EQ(cellsText(con, 7, 0, 4), "  12");
}

TEST_F(OutputTest, MoveToColumnWritesBlanksInTheCurrentColours) {
  setColours(con, 1, 3);
  setCursor(con, 4, 2);
  moveToColumn(con, 10);
  expectCursor(4, 10);
  EXPECT_EQ(readAttr(con, 4, 2), 0x31);
  EXPECT_EQ(readAttr(con, 4, 9), 0x31);
  EXPECT_EQ(readAttr(con, 4, 10), 0x07);
  EXPECT_EQ(readAttr(con, 4, 1), 0x07);
}

TEST_F(OutputTest, MoveToColumnLeftOfCursorStartsANewRow) {
  setCursor(con, 4, 30);
  moveToColumn(con, 27);
  expectCursor(5, 27);
  moveToColumn(con, 27);  // already there: nothing
  expectCursor(5, 27);
}

TEST_F(OutputTest, ListingColumnsStayInLineUnlessAWordRunsOver) {
  // Three listing entries: a long word in the middle entry pushes the third
  // one to the next row at its own column.
  moveToColumn(con, 2);
  writeField4(con, 3);
  writeText(con, "  ");
  writeText(con, "alpha");
  moveToColumn(con, 27);
  writeField4(con, 12345);
  writeText(con, "  ");
  writeText(con, std::string(30, 'w'));
  moveToColumn(con, 53);
  writeField4(con, 1);
  EXPECT_EQ(cellsText(con, 0, 2, 11), "   3  alpha");
  EXPECT_EQ(cellsText(con, 0, 27, 6), "%12345");
  EXPECT_EQ(cellsText(con, 1, 53, 4), "   1");
}

struct ColourCase {
  std::optional<int> fg, bg;
  Attr expect;  // starting from 0x07
};

class Colours : public OutputTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, Attribute) {
  const ColourCase& c = GetParam();
  setColours(con, c.fg, c.bg);
  EXPECT_EQ(con.textAttr, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Values, Colours,
                         ::testing::Values(ColourCase{1, 3, 0x31}, ColourCase{17, 3, 0xB1},
                                           ColourCase{16, 7, 0xF0}, ColourCase{31, 0, 0x8F},
                                           ColourCase{11, 9, 0x1B},  // background 9 counts as 1
                                           ColourCase{std::nullopt, 4, 0x47},
                                           ColourCase{9, std::nullopt, 0x09}),
                         // Named by what is given: "fg1_bg3", "fgNone_bg4".
                         [](const auto& info) {
                           auto given = [](const char* what, std::optional<int> v) {
                             return what + (v ? std::to_string(*v) : std::string("None"));
                           };
                           return given("fg", info.param.fg) + "_" + given("bg", info.param.bg);
                         });

TEST_F(OutputTest, ColoursKeepWhatIsNotGiven) {
  setColours(con, 17, 3);
  setColours(con, std::nullopt, 7);  // blink and foreground stay
  EXPECT_EQ(con.textAttr, 0xF1);
  setColours(con, 1);  // a foreground below 16 ends the blink
  EXPECT_EQ(con.textAttr, 0x71);
  setColours(con, std::nullopt, std::nullopt, 6);  // a border changes no colour
  EXPECT_EQ(con.textAttr, 0x71);
}

TEST_F(OutputTest, ClearFillsEveryRowInTheCurrentColours) {
  letterRows();
  setColours(con, 1, 3);
  setCursor(con, 12, 12);
  clearScreen(con);
  expectCursor(0, 0);
  for (int r = 0; r < kRows; ++r) {
    EXPECT_EQ(rowText(con, r), std::string(80, ' '));
    EXPECT_EQ(readAttr(con, r, 0), 0x31);
    EXPECT_EQ(readAttr(con, r, 79), 0x31);
  }
}

TEST_F(OutputTest, SetCursorRowKeepsTheColumnAndBadPositionsAreClamped) {
  setCursor(con, 3, 17);
  setCursorRow(con, 9);
  expectCursor(9, 17);
  setCursor(con, 99, -4);
  expectCursor(24, 0);
  setCursorRow(con, -1);
  expectCursor(0, 0);
  moveToColumn(con, 500);
  expectCursor(0, 79);
}

TEST_F(OutputTest, OutputIsBroughtToTheDisplayInBatches) {
  int before = hb.presents;
  for (int i = 0; i < 100; ++i) writeText(con, ".");
  EXPECT_EQ(hb.presents, before);  // a few dots do not draw a frame each
  present(con);
  EXPECT_EQ(hb.presents, before + 1);
}

}  // namespace
}  // namespace console
