// Frames for the terminal: the SGR of each attribute, cursor shapes, and the
// frames themselves, replayed on a small terminal model to see that the
// terminal ends up showing exactly the screen.
#include "console/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "console/cp437.h"
#include "console/marks.h"
#include "console/screen.h"
#include "console/text_output.h"
#include "headless.h"

namespace console {
namespace {

// The expected strings show the attribute's layout: low four bits foreground, next three
// background, top bit blinking. 0x31 is foreground 1 on background 3; blue is 1 here but 4 in SGR,
// hence 34, and cyan 3 becomes 46. Foregrounds 8 to 15 take the bright codes, so 0x1E gives 93.
TEST(Sgr, ColoursGoToTheSgrColourOfTheSameName) {
  struct {
    Attr attr;
    const char* colour;
    // Without colour only bold, underline, blinking and reverse remain. Underline needs foreground
    // 1 on background 0: 0x01 gets it, 0x31 and 0xB1 do not.
    const char* mono;
  } cases[] = {
      {0x07, "\x1b[0;37;40m", "\x1b[0m"},     {0x31, "\x1b[0;34;46m", "\x1b[0m"},
      {0x1E, "\x1b[0;93;44m", "\x1b[0;1m"},   {0x4C, "\x1b[0;91;41m", "\x1b[0;1m"},
      {0x60, "\x1b[0;30;43m", "\x1b[0m"},     {0x52, "\x1b[0;32;45m", "\x1b[0m"},
      {0x70, "\x1b[0;30;47m", "\x1b[0;7m"},   {0xF0, "\x1b[0;30;47;5m", "\x1b[0;7;5m"},
      {0xB1, "\x1b[0;34;46;5m", "\x1b[0;5m"}, {0x8F, "\x1b[0;97;40;5m", "\x1b[0;1;5m"},
      {0x01, "\x1b[0;34;40m", "\x1b[0;4m"},   {0x0F, "\x1b[0;97;40m", "\x1b[0;1m"},
  };
  for (auto c : cases) {
    EXPECT_EQ(sgrFor(c.attr, true), c.colour) << std::hex << int(c.attr);
    EXPECT_EQ(sgrFor(c.attr, false), c.mono) << std::hex << int(c.attr);
  }
}

TEST(CursorShape, BlockUnderlineOrHidden) {
  // Style 1 is the block, 3 the underline and 0 hidden. Both 0x20 as the top line and a top below
  // the bottom (12, 11) hide the cursor.
  struct {
    int top, bottom, style;
  } cases[] = {{0, 12, 1},  {0, 7, 1},    {11, 12, 3}, {6, 7, 3},
               {12, 13, 3}, {0x20, 0, 0}, {12, 11, 0}};
  for (auto c : cases)
    EXPECT_EQ(cursorStyleFor(c.top, c.bottom), c.style) << c.top << "-" << c.bottom;
}

// A terminal just capable enough for the frames: cursor addressing, SGR,
// clearing, the cursor's visibility and shape, UTF-8 text with wide
// characters, and the pending wrap at the right edge.
struct MiniTerminal {
  int rows, cols;
  struct Place {
    // Holds the character with its marks. An empty string means the right half of a wide
    // character, which put() relies on to find the left half.
    std::string glyph = " ";
    std::string sgr = "";
  };
  std::vector<std::vector<Place>> grid;
  // Zero-based, unlike the addresses in the control sequences. After a write in the last column,
  // col equals cols until the next character wraps.
  int row = 0, col = 0;
  std::string sgr;
  bool cursorShown = true;
  int style = 0;

  MiniTerminal(int r, int c) : rows(r), cols(c), grid(r, std::vector<Place>(c)) {}

  void apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        ASSERT_LT(j, bytes.size());
        std::string params = bytes.substr(i + 2, j - i - 2);
        control(params, bytes[j]);
        i = j + 1;
      } else if (bytes[i] == '\r' || bytes[i] == '\n') {
        FAIL() << "line control in a frame";
      } else {
        char32_t ch;
        const std::size_t len =
            base::decodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + i,
                             bytes.size() - i, ch)
                .length;
        ASSERT_GT(len, 0u);
        put(bytes.substr(i, len), displayWidth(ch));
        i += len;
      }
    }
  }
  void control(const std::string& p, char final) {
    if (final == 'H') {
      int r = 1, c = 1;
      std::sscanf(p.c_str(), "%d;%d", &r, &c);
      row = r - 1;
      col = c - 1;
    } else if (final == 'm') {
      sgr = "\x1b[" + p + "m";
    } else if (final == 'J' && p == "2") {
      for (auto& line : grid)
        for (Place& place : line) place = Place{" ", sgr};
    } else if (final == 'l' && p == "?25") {
      cursorShown = false;
    } else if (final == 'h' && p == "?25") {
      cursorShown = true;
    } else if (final == 'q') {
      style = std::atoi(p.c_str());
    } else {
      ADD_FAILURE() << "unexpected control " << p << final;
    }
  }
  void put(const std::string& glyph, int width) {
    if (width == 0) {  // a combining mark: drawn in the cell written last
      int c = col - 1;
      if (c > 0 && grid[row][c].glyph.empty()) --c;  // a wide character's right half
      ASSERT_GE(c, 0) << "a mark with no character before it";
      grid[row][c].glyph += glyph;
      return;
    }
    if (col >= cols) {  // pending wrap
      col = 0;
      ++row;
    }
    ASSERT_LT(row, rows);
    grid[row][col] = Place{glyph, sgr};
    if (width == 2) {
      ASSERT_LT(col + 1, cols);
      grid[row][col + 1] = Place{"", sgr};
    }
    col += width;
  }
};

struct FrameTest : ::testing::Test {
  Console con;
  // Initialised from con, so it has to be declared after it.
  HeadlessBackend& hb = useHeadless(con);
  Display display;
  RenderOptions options;
  // Larger than the 25 by 80 screen: with options.top at 5 the screen just fills rows 5 to 29.
  MiniTerminal term{30, 100};

  std::string frame() {
    std::string bytes = renderFrame(display, con, options);
    term.apply(bytes);
    return bytes;
  }
  // The terminal shows the screen: every known cell's glyph and colours.
  void expectShown() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        if (!con.screen.known[r][c]) continue;
        const Cell& cell = con.screen.cells[r][c];
        const auto& place = term.grid[options.top + r][c];
        std::string glyph;
        Attr attr = cell.attr;
        if (cell.ch == kWideTail) {
          bool pair = c > 0 && displayWidth(con.screen.cells[r][c - 1].ch) == 2;
          glyph = pair ? "" : " ";
          if (pair) attr = con.screen.cells[r][c - 1].attr;  // drawn with its left half
        } else if (displayWidth(cell.ch) == 2 &&
                   !(c + 1 < kCols && con.screen.cells[r][c + 1].ch == kWideTail)) {
          glyph = "?";  // no room for both halves
        } else {
          base::appendUtf8(glyph, cell.ch);
          appendMarks(glyph, cell);
        }
        ASSERT_EQ(place.glyph, glyph) << r << "," << c;
        ASSERT_EQ(place.sgr, sgrFor(attr, true)) << r << "," << c;
      }
    EXPECT_EQ(term.row, options.top + con.cursorRow);
    EXPECT_EQ(term.col, con.cursorCol);
  }
};

TEST_F(FrameTest, FirstFrameDrawsAllThenOnlyChanges) {
  invalidate(display, true);
  setColours(con, 1, 3);
  clearScreen(con);
  writeText(con, "hello");
  std::string first = frame();
  // rfind with position 0 only matches at the start, so this checks the prefix.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  expectShown();
  EXPECT_EQ(frame(), "");  // nothing changed, nothing sent
  setCursor(con, 5, 10);
  writeText(con, "x");
  std::string change = frame();
  // Row 5, column 10 is 6;11 on the terminal. No SGR stands before the x because its colours are
  // the ones already in force.
  EXPECT_NE(change.find("\x1b[6;11Hx"), std::string::npos);
  EXPECT_LT(change.size(), 40u);
  expectShown();
}

TEST_F(FrameTest, RandomWorkKeepsTheTerminalInStep) {
  // The fixed seed makes a failing round repeat from run to run.
  std::mt19937 rng(42);
  invalidate(display, true);
  for (int round = 0; round < 200; ++round) {
    int ops = rng() % 20;
    for (int i = 0; i < ops; ++i) {
      switch (rng() % 6) {
        case 0: setCursor(con, rng() % 25, rng() % 80); break;
        // Foregrounds from 16 up blink, so all the attribute's parts come into play.
        case 1: setColours(con, rng() % 32, rng() % 8); break;
        // Up to 89 copies of one byte, more than an 80-column row holds.
        case 2: writeText(con, std::string(rng() % 90, static_cast<char>(rng() % 256))); break;
        case 3: endLine(con); break;
        case 4:
          putCharAttr(con, U'世', 0x1E, 1);
          // In column 79 no tail can follow, which leaves a wide character without its right half.
          // Later operations may also split pairs that were whole.
          if (con.cursorCol < 79) {
            setCursor(con, con.cursorRow, con.cursorCol + 1);
            putChar(con, kWideTail, 1);
          }
          break;
        case 5: setCursorShape(con, rng() % 14, 12); break;
      }
    }
    frame();
    // A fatal failure inside expectShown() returns only from there; this wrapper ends the loop at
    // the first wrong round.
    ASSERT_NO_FATAL_FAILURE(expectShown()) << "round " << round;
  }
}

TEST_F(FrameTest, UnknownCellsAreNeverDrawnAndAdoptedOnesNotRedrawn) {
  Screen given{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      // Each row has its own letter, so row 3, the unknown one, is the only source of a 'd'.
      given.cells[r][c] = Cell{static_cast<char32_t>('a' + r), 0x07};
      given.known[r][c] = r != 3;
    }
  adoptScreen(con, given);
  // adoptScreen() fills the console, and this tells the display that the terminal already shows
  // those cells. Without it the next frame would send them.
  adoptCells(display, given);
  std::string bytes = renderFrame(display, con, options);
  EXPECT_EQ(bytes.find('a'), std::string::npos);  // nothing of the text again
  EXPECT_EQ(bytes.find('d'), std::string::npos);
  setCursor(con, 24, 0);
  putCharAttr(con, U' ', 0x07, 80);
  setCursor(con, 3, 0);
  bytes = renderFrame(display, con, options);
  EXPECT_NE(bytes.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(bytes.find('d'), std::string::npos);             // row 3 still unknown
  EXPECT_EQ(bytes.find("\x1b[4;"), bytes.rfind("\x1b[4;"));  // only the cursor goes there
}

TEST_F(FrameTest, BottomPlacementDrawsOnTheTerminalsLastRows) {
  options.top = 5;
  invalidate(display, false);
  setCursor(con, 0, 0);
  writeText(con, "top");
  std::string bytes = frame();
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);  // the text above stays
  // Screen row 0 with top at 5 is terminal row 6.
  EXPECT_NE(bytes.find("\x1b[6;1H\x1b[0;37;40mtop"), std::string::npos);
  expectShown();
}

TEST_F(FrameTest, WithoutUtf8GlyphsBecomeAsciiStandIns) {
  options.utf8 = false;
  invalidate(display, true);
  writeText(con, "\xC9\xCD\xBB\x10");
  putCharAttr(con, U'世', 0x07, 1);
  setCursor(con, 0, 5);
  putChar(con, kWideTail, 1);
  std::string bytes = renderFrame(display, con, options);
  // The four CP437 bytes give "+=+>", the wide character in column 4 gives "?" and its tail in
  // column 5 a blank, so the columns stay aligned.
  EXPECT_NE(bytes.find("+=+>? "), std::string::npos);
  for (unsigned char c : bytes) EXPECT_LT(c, 0x80);
}

TEST_F(FrameTest, MonochromeShowsInvisibleAttributesAsBlanks) {
  options.colour = false;
  invalidate(display, true);
  setColours(con, 0, 0);
  writeText(con, "secret");
  std::string bytes = renderFrame(display, con, options);
  // Black on black hides text only where there are colours, so here the text itself must be left
  // out.
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[0;3"), std::string::npos);  // no colour at all
}

TEST_F(FrameTest, BrokenWidePairIsRedrawn) {
  invalidate(display, true);
  putCharAttr(con, U'世', 0x07, 1);
  setCursor(con, 0, 1);
  putChar(con, kWideTail, 1);
  frame();
  expectShown();
  // The cursor is still on column 1. Cell 0 keeps its content, yet what it must show changes, so
  // comparing that cell alone would miss it.
  putChar(con, U'x', 1);  // the right half is overwritten
  std::string bytes = frame();
  EXPECT_NE(bytes.find('?'), std::string::npos);  // the left half cannot stand alone
  EXPECT_EQ(term.grid[0][0].glyph, "?");
  EXPECT_EQ(term.grid[0][1].glyph, "x");
}

TEST_F(FrameTest, MarksAreDrawnAfterTheirCharacterInItsCell) {
  invalidate(display, true);
  // The string object leaves out the literal's terminating zero, which a loop over the bare array
  // would write too.
  for (char32_t ch : std::u32string(U"e\u0301\u0302x\u4e16\u0303y")) writeChar(con, ch);
  std::string bytes = frame();
  // The character, its marks, the next character: the marks move no cursor.
  EXPECT_NE(bytes.find("\x1b[0;37;40me\u0301\u0302x\u4e16\u0303y"), std::string::npos);
  expectShown();
  // Without UTF-8 the stand-in is drawn alone.
  options.utf8 = false;
  // The cells have not changed, only the options, so the display must be invalidated to get them
  // sent again.
  invalidate(display, true);
  bytes = renderFrame(display, con, options);
  for (unsigned char c : bytes) EXPECT_LT(c, 0x80);
  EXPECT_NE(bytes.find("ex?"), std::string::npos);
}

TEST_F(FrameTest, AChangeOfAMarkAloneRedrawsItsCell) {
  invalidate(display, true);
  setCursor(con, 3, 10);
  for (char32_t ch : std::u32string(U"ab\u0301c")) writeChar(con, ch);
  setCursor(con, 0, 0);
  frame();
  // Another mark on b: only b's cell is sent, with both marks.
  setCursor(con, 3, 12);
  // The cursor stands just after b (column 11), and the mark joins the character before it. On the
  // terminal that cell is 4;12.
  writeChar(con, 0x302);
  setCursor(con, 0, 0);
  EXPECT_EQ(frame(), "\x1b[?25l\x1b[4;12Hb\u0301\u0302\x1b[1;1H\x1b[?25h");
  expectShown();
  // The marks taken away (b written again): b alone replaces the cell.
  setCursor(con, 3, 11);
  writeChar(con, U'b');
  setCursor(con, 0, 0);
  EXPECT_EQ(frame(), "\x1b[?25l\x1b[4;12Hb\x1b[1;1H\x1b[?25h");
  expectShown();
  // A mark on a wide character redraws the pair from its left half.
  setCursor(con, 5, 0);
  writeChar(con, U'\u4e16');
  setCursor(con, 0, 0);
  frame();
  // The pair fills columns 0 and 1, so column 2 is just after it.
  setCursor(con, 5, 2);
  writeChar(con, 0x301);
  setCursor(con, 0, 0);
  EXPECT_EQ(frame(), "\x1b[?25l\x1b[6;1H\u4e16\u0301\x1b[1;1H\x1b[?25h");
  expectShown();
  EXPECT_EQ(frame(), "");  // and the display knows it now
}

TEST_F(FrameTest, RandomTextWithMarksKeepsTheTerminalInStep) {
  const char32_t pieces[] = {U'e', U'\u4e16', 0x301, 0x302, 0x94D, 0x5B8, 0x200D, 0x200B, U'x'};
  std::mt19937 rng(11);
  invalidate(display, true);
  for (int round = 0; round < 200; ++round) {
    int ops = rng() % 30;
    for (int i = 0; i < ops; ++i) {
      switch (rng() % 4) {
        case 0: setCursor(con, rng() % 25, rng() % 80); break;
        case 1: setColours(con, rng() % 16, rng() % 8); break;
        // Two of the four draws land here, so about half the operations write a character or mark.
        default: writeChar(con, pieces[rng() % std::size(pieces)]); break;
      }
    }
    frame();
    ASSERT_NO_FATAL_FAILURE(expectShown()) << "round " << round;
  }
}

TEST_F(FrameTest, CursorShapeAndVisibility) {
  invalidate(display, true);
  setCursorShape(con, 0, 12);
  EXPECT_NE(renderFrame(display, con, options).find("\x1b[1 q"), std::string::npos);
  setCursorShape(con, 11, 12);
  // Exact from here on: the first frame carried the whole screen, and now only the shape differs.
  EXPECT_EQ(renderFrame(display, con, options), "\x1b[3 q");
  setCursorShape(con, 0x20, 0);
  EXPECT_EQ(renderFrame(display, con, options), "\x1b[?25l");
}

TEST(Leave, CursorGoesBelowTheTextAndTheTerminalIsPlainAgain) {
  Console con;
  useHeadless(con);
  RenderOptions o;
  setCursor(con, 2, 5);
  writeText(con, "last text");
  std::string top = leaveSequence(con.screen, o, 40);
  // The cursor was on row 2, so it goes to the start of row 3, which is 4;1, and the rest is
  // erased.
  EXPECT_EQ(top, "\x1b[0m\x1b[4;1H\x1b[J\x1b[0 q\x1b[?25h");
  setCursor(con, 24, 0);
  writeText(con, "key line");
  // Row 24 is the last of 25 terminal rows, so there is none below to go to; the line feed scrolls
  // one into being.
  EXPECT_EQ(leaveSequence(con.screen, o, 25), "\x1b[0m\x1b[25;1H\r\n\x1b[0 q\x1b[?25h");
  // A screen over the terminal's last rows: its bottom row (the key line) is
  // blanked in the terminal's own colours, the cursor at its start.
  o.clearBelow = false;
  o.top = 10;
  // Ten rows above plus the screen's 25 make terminal row 35.
  EXPECT_EQ(leaveSequence(con.screen, o, 35), "\x1b[0m\x1b[35;1H\x1b[2K\x1b[0 q\x1b[?25h");
}

}  // namespace
}  // namespace console
