// Reading a tmux pane's text and colours back into cells.
#include "scrmeter/capture_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "console/char_width.h"
#include "console/marks.h"
#include "console/screen.h"
#include "headless.h"
#include "scrmeter/pc_colours.h"

namespace scrmeter {
namespace {

using console::kWideTail;

// A pane of `rows` lines whose last line is `last`; the others are empty.
std::string paneEndingIn(const std::string& last, int rows = 30) {
  return std::string(rows - 1, '\n') + last + "\n";
}

std::string rowText(const console::Screen& screen, int row) {
  console::Console con;
  console::useHeadless(con);
  console::adoptScreen(con, screen);
  return console::rowText(con, row);
}

struct ColourCase {
  const char* sgr;
  console::Attr want;
};

// What each kind of colour sequence makes of the text after it.
const ColourCase kColourCases[] = {
    {"", 0x07},
    {"\e[31m", 0x04},  // red is PC colour 4
    {"\e[34m", 0x01},  // blue is PC colour 1
    {"\e[36m", 0x03},  // cyan is PC colour 3
    {"\e[33m", 0x06},  // yellow is brown, PC colour 6
    {"\e[92m", 0x0A},  // bright green
    {"\e[1m", 0x0F},   // bold makes the default bright
    {"\e[1;34m", 0x09},
    {"\e[44m", 0x17},
    {"\e[30;47m", 0x70},
    {"\e[104m", 0x17},  // a bright background shows dark
    {"\e[7m", 0x70},    // reverse video
    {"\e[7;31;44m", 0x41},
    {"\e[5m", 0x87},         // blink is bit 7
    {"\e[38;5;196m", 0x04},  // 256 colours: pure red is nearest the PC red
    {"\e[38;5;4m", 0x01},    // the basic colours by number
    {"\e[38;5;240m", 0x08},  // a dark grey
    {"\e[48;5;21m", 0x17},
    {"\e[38;2;250;250;80m", 0x0E},  // 24-bit: nearly yellow
    {"\e[38:2::0:170:0m", 0x02},    // colon form with a colour space
    {"\e[38:5:13m", 0x0D},
    {"\e[31m\e[0m", 0x07},
    {"\e[31;1m\e[22m", 0x04},
    {"\e[44m\e[49m", 0x07},
    {"\e[31m\e[39m", 0x07},
    {"\e[7m\e[27m\e[5m\e[25m", 0x07},
    {"\e[38;5m", 0x07},                  // cut short: the rest is ignored
    {"\e[?25h\e[31m", 0x04},             // sequences other than colours pass
    {"\e]8;;http://x\e\\\e[32m", 0x02},  // hyperlinks too
};

TEST(CaptureParser, ColoursBecomeTheNearestPcAttribute) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.sgr)));
    console::Screen s = parseCapture(paneEndingIn(std::string(c.sgr) + "Ab"));
    EXPECT_EQ(rowText(s, 24).substr(0, 3), "Ab ");
    EXPECT_EQ(s.cells[24][0].attr, c.want);
    EXPECT_EQ(s.cells[24][1].attr, c.want);
    EXPECT_EQ(s.cells[24][2].attr, 0x07);  // beyond the text
  }
}

TEST(CaptureParser, ColoursCarryOverToTheNextLine) {
  // tmux writes a sequence only where the colours change.
  console::Screen s = parseCapture(std::string(23, '\n') + "\e[1;31mred\nstill\e[0m\n");
  EXPECT_EQ(s.cells[23][0].attr, 0x0C);
  EXPECT_EQ(s.cells[24][0].attr, 0x0C);
  EXPECT_EQ(rowText(s, 24).substr(0, 6), "still ");
}

TEST(CaptureParser, TakesTheLastTwentyFiveRowsLeftAligned) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line" + std::to_string(i) + std::string(100, '.') + "\n";
  console::Screen s = parseCapture(text);
  EXPECT_EQ(rowText(s, 0), "line15" + std::string(74, '.'));  // long lines are cut
  EXPECT_EQ(rowText(s, 24), "line39" + std::string(74, '.'));
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_TRUE(s.known[r][c]);
}

TEST(CaptureParser, FewerLinesStandAtTheBottom) {
  console::Screen s = parseCapture("top\nbottom");  // no line end after the last
  EXPECT_EQ(rowText(s, 22), std::string(80, ' '));
  EXPECT_EQ(rowText(s, 23), "top" + std::string(77, ' '));
  EXPECT_EQ(rowText(s, 24), "bottom" + std::string(74, ' '));
  EXPECT_EQ(s.cells[0][0], (console::Cell{U' ', 0x07}));
}

TEST(CaptureParser, WideCharactersTakeTwoCells) {
  console::Screen s = parseCapture(paneEndingIn("a漢字b😀c"));
  const console::Cell* row = s.cells[24];
  EXPECT_EQ(row[0].ch, U'a');
  EXPECT_EQ(row[1].ch, U'漢');
  EXPECT_EQ(row[2].ch, kWideTail);
  EXPECT_EQ(row[3].ch, U'字');
  EXPECT_EQ(row[4].ch, kWideTail);
  EXPECT_EQ(row[5].ch, U'b');
  EXPECT_EQ(row[6].ch, U'😀');
  EXPECT_EQ(row[7].ch, kWideTail);
  EXPECT_EQ(row[8].ch, U'c');
}

TEST(CaptureParser, CombiningMarksAndControlsTakeNoCell) {
  console::Screen s = parseCapture(paneEndingIn("e\xcc\x81x\r\ty\x7f"));
  EXPECT_EQ(rowText(s, 24).substr(0, 5), "e\xcc\x81xy");  // the mark in e's cell
  EXPECT_EQ(s.cells[24][1].ch, U'x');
}

// A mark is kept in the cell of the character before it, as the terminal
// showed it: several in order, up to the bound; none at a row's start or
// for a character beyond the last column.
TEST(CaptureParser, CombiningMarksStayInTheirCharactersCell) {
  const std::string devanagari = "\u0915\u0941\u0924\u094D\u0924\u093E";  // कुत्ता
  console::Screen s = parseCapture(paneEndingIn(
      devanagari + " \u05E9\u05B8\u05C1 \u4e16\u0301z a\u0301\u0302\u0303\u0304\u0305b"));
  EXPECT_EQ(rowText(s, 24).substr(0, 18), "कुत्ता");
  EXPECT_EQ(s.cells[24][0].marks[0], 0x941u);
  EXPECT_EQ(s.cells[24][1].marks[0], 0x94Du);
  EXPECT_EQ(s.cells[24][3].ch, 0x93Eu);
  EXPECT_EQ(s.cells[24][5].marks[0], 0x5B8u);
  EXPECT_EQ(s.cells[24][5].marks[1], 0x5C1u);
  EXPECT_EQ(s.cells[24][7].marks[0], 0x301u);  // on the wide character's left half
  EXPECT_EQ(s.cells[24][8].ch, kWideTail);
  EXPECT_EQ(s.cells[24][8].marks[0], 0u);
  EXPECT_EQ(s.cells[24][9].ch, U'z');
  EXPECT_EQ(console::markCount(s.cells[24][11]), console::kMarksPerCell);
  EXPECT_EQ(s.cells[24][12].ch, U'b');

  console::Screen edge = parseCapture(paneEndingIn(
      "\u0301a\n" + std::string(79, '-') + "\u4e16\u0301\n" + std::string(80, '-') + "x\u0301"));
  EXPECT_EQ(edge.cells[22][0].ch, U'a');  // nothing before the first mark
  EXPECT_EQ(console::markCount(edge.cells[22][0]), 0);
  EXPECT_EQ(edge.cells[23][79].ch, U'\u4e16');  // a wide character cut by the edge keeps it
  EXPECT_EQ(edge.cells[23][79].marks[0], 0x301u);
  EXPECT_EQ(console::markCount(edge.cells[24][79]), 0);  // x lay beyond the last column
}

TEST(CaptureParser, AWideCharacterInTheLastColumnKeepsItsCell) {
  console::Screen s = parseCapture(paneEndingIn(std::string(79, '-') + "漢z"));
  EXPECT_EQ(s.cells[24][78].ch, U'-');
  EXPECT_EQ(s.cells[24][79].ch, U'漢');
}

TEST(CaptureParser, MalformedUtf8IsAReplacementCharacter) {
  console::Screen s =
      parseCapture(paneEndingIn("a\xff"
                                "b\xe6\xbc"
                                "c\xed\xa0\x80"));
  std::u32string got;
  for (int c = 0; c < 8; ++c) got += s.cells[24][c].ch;
  EXPECT_EQ(got, U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");
}

// Whatever the input, a whole screen comes out, and a right half never
// stands without its left half.
TEST(CaptureParser, AnyInputGivesAConsistentScreen) {
  std::mt19937 random(7);
  const std::string pieces[] = {"\e[", "\e]", "\e",       ";",    ":", "38", "5",  "2",   "m",
                                "\n",  "漢",  "\xcc\x81", "\xf0", "a", " ",  "\a", "\e\\"};
  std::uniform_int_distribution<int> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int length = round * 7;
    for (int i = 0; i < length; ++i) {
      if (round % 2)
        text += pieces[pick(random)];
      else
        text += static_cast<char>(byte(random));
    }
    console::Screen s = parseCapture(text);
    for (int r = 0; r < 25; ++r) {
      ASSERT_NE(s.cells[r][0].ch, kWideTail);
      for (int c = 0; c < 80; ++c) {
        char32_t ch = s.cells[r][c].ch;
        ASSERT_TRUE(ch == kWideTail || (ch >= 0x20 && ch <= 0x10FFFF)) << round;
        if (ch == kWideTail) {
          ASSERT_EQ(console::displayWidth(s.cells[r][c - 1].ch), 2) << round;
        }
      }
    }
  }
}

// ---- kitty's get-text and GNU screen's hardcopy ----

std::string recorded(const std::string& name) {
  std::ifstream in(std::string(SCRMETER_RECORDED_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `kitty @ get-text --extent screen --ansi --add-wrap-markers` as kitty
// 0.26 printed it: every row ends in CR LF, except where a long line was
// wrapped, which ends in CR alone.
TEST(KittyText, RecordedOutputGivesTheRowsAsShown) {
  const std::string text = recorded("kitty_get_text_wrapped.ansi");
  ASSERT_FALSE(text.empty());
  console::Screen s = parseKittyText(text);
  EXPECT_EQ(rowText(s, 0), "red plain bold blue 漢字 x" + std::string(54, ' '));
  EXPECT_EQ(rowText(s, 1), std::string(80, '0'));  // the 150 zeros, wrapped
  EXPECT_EQ(rowText(s, 2), std::string(70, '0') + std::string(10, ' '));
  EXPECT_EQ(rowText(s, 3).substr(0, 23), "TERM=xterm-kitty WIN=1 ");
  EXPECT_EQ(rowText(s, 24), std::string(80, ' '));
  EXPECT_EQ(s.cells[0][0].attr, 0x04);   // red
  EXPECT_EQ(s.cells[0][3].attr, 0x07);   // 39: the default again
  EXPECT_EQ(s.cells[0][10].attr, 0x09);  // bold blue
  EXPECT_EQ(s.cells[0][19].attr, 0x07);  // 22;39
  EXPECT_EQ(s.cells[0][20].ch, U'漢');
  EXPECT_EQ(s.cells[0][21].ch, kWideTail);
  for (int r = 0; r < 25; ++r) ASSERT_TRUE(s.known[r][79]);
}

TEST(KittyText, RecordedColoursReadLikeTmuxs) {
  const std::string text = recorded("kitty_get_text_colours.ansi");
  ASSERT_FALSE(text.empty());
  console::Screen s = parseKittyText(text);
  EXPECT_EQ(rowText(s, 0).substr(0, 31), "orange true rev bg link end    ");
  EXPECT_EQ(s.cells[0][0].attr, pcFrom256(208));          // 38:5:208
  EXPECT_EQ(s.cells[0][7].attr, nearestPc(10, 200, 10));  // 38:2:10:200:10
  EXPECT_EQ(s.cells[0][12].attr, 0x70);                   // reverse video
  EXPECT_EQ(s.cells[0][16].attr, 0x20);                   // black on green
  EXPECT_EQ(s.cells[0][19].attr, 0x07);                   // a hyperlink's text
  EXPECT_EQ(rowText(s, 1), std::string(80, ' '));
}

TEST(KittyText, CarriageReturnsEndRowsOnce) {
  // A wrap (CR), a row end (CR LF), a plain LF: one row each.
  console::Screen s = parseKittyText("a\rb\r\nc\nd\r\n");
  EXPECT_EQ(rowText(s, 21).substr(0, 2), "a ");
  EXPECT_EQ(rowText(s, 22).substr(0, 2), "b ");
  EXPECT_EQ(rowText(s, 23).substr(0, 2), "c ");
  EXPECT_EQ(rowText(s, 24).substr(0, 2), "d ");
}

TEST(Hardcopy, CharactersArePlacedButNoCellIsKnown) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "row " + std::to_string(i) + " 漢字\n";
  console::Screen s = parseHardcopy(text);
  EXPECT_EQ(rowText(s, 0).substr(0, 13), "row 5 漢字 ");
  EXPECT_EQ(rowText(s, 24).substr(0, 14), "row 29 漢字 ");
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_FALSE(s.known[r][c]);
      ASSERT_EQ(s.cells[r][c].attr, 0x07);
    }
}

// What GNU screen 4.9 wrote for "YELLOW 漢字 ↑ plain" in a UTF-8 window:
// the low byte of each character, 0xFF in the right half of a wide one.
TEST(Hardcopy, LowBytesOfCharactersBeyondAsciiBecomeReplacements) {
  console::Screen s = parseHardcopy("YELLOW \x22\xff\x57\xff \x91 plain\n");
  EXPECT_EQ(rowText(s, 24).substr(0, 30), "YELLOW \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD plain ");
  // Text that is UTF-8 is taken as it is.
  s = parseHardcopy("caf\xc3\xa9 \xe6\xbc\xa2\n");
  EXPECT_EQ(rowText(s, 24).substr(0, 10), "café 漢 ");
}

// What GNU screen 4.9 wrote for "café ä é 漢̈ z" with each accent a
// combining mark: a letter with its marks is a control byte, the low byte of
// its entry in screen's table of them (0x00, 0x01, ...). Each stays a cell,
// so that what follows keeps its column, also in text that is UTF-8.
TEST(Hardcopy, ALetterWithMarksKeepsItsCell) {
  using namespace std::string_view_literals;
  struct {
    std::string_view hardcopy;
    std::string want;
  } cases[] = {
      {"caf\0 \x01 \0 \0\xff z\n"sv, "caf\uFFFD \uFFFD \uFFFD \uFFFD\uFFFD z "},
      {"caf\0 \x1f \x7f\x1b[1m x\n"sv, "caf\uFFFD \uFFFD \uFFFD x "},
  };
  for (const auto& c : cases) {
    console::Screen s = parseHardcopy(c.hardcopy);
    EXPECT_EQ(rowText(s, 24).substr(0, c.want.size()), c.want);
  }
}

TEST(PcColours, AnsiOrderAndNearest) {
  const int ansiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pcFromAnsi(i), ansiToPc[i]) << i;
    EXPECT_EQ(pcFrom256(i), ansiToPc[i]) << i;
  }
  EXPECT_EQ(nearestPc(0, 0, 0), 0);
  EXPECT_EQ(nearestPc(255, 255, 255), 15);
  EXPECT_EQ(nearestPc(0xAA, 0x55, 0x00), 6);
  EXPECT_EQ(pcFrom256(16), 0);
  EXPECT_EQ(pcFrom256(231), 15);
  EXPECT_EQ(pcFrom256(232), 0);
  EXPECT_EQ(pcFrom256(255), 15);
}

TEST(CellWidth, AgreesWithTheTerminal) {
  EXPECT_EQ(console::displayWidth(U'a'), 1);
  EXPECT_EQ(console::displayWidth(U'é'), 1);
  EXPECT_EQ(console::displayWidth(U'─'), 1);
  EXPECT_EQ(console::displayWidth(0x301), 0);   // combining acute
  EXPECT_EQ(console::displayWidth(0x200D), 0);  // zero-width joiner
  EXPECT_EQ(console::displayWidth(U'漢'), 2);
  EXPECT_EQ(console::displayWidth(U'가'), 2);
  EXPECT_EQ(console::displayWidth(0xFF21), 2);  // full-width A
  EXPECT_EQ(console::displayWidth(0x1F600), 2);
  EXPECT_EQ(console::displayWidth(0x20000), 2);
}

}  // namespace
}  // namespace scrmeter
