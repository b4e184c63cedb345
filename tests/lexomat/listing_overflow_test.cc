// Listing pages whose long words would run past the 22 lines above the help
// bar: such a page alone shows its long words cut to their columns, ending
// in "»", so that nothing scrolls out of sight; a page that fits is drawn as
// it stands, its long rows taking more lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/text_output.h"
#include "lexomat/screens/listing_layout.h"
#include "lexomat/screens/results.h"
#include "lexomat/words/word_table.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using console::Screen;
using testing::rowAt;
using testing::textAt;

const std::string kCut = testing::glyph(175);

// A table of the given words in this order (each distinct), frequency 1.
void fill(Analyser& a, const std::vector<std::string>& words) {
  for (const std::string& w : words) recordWord(a.words.wordTable, w, kCommonWord);
}

// The page drawn from the first one on.
const Screen& drawFirstPage(testing::ScreenFixture& f) {
  f.a.listing = firstPage(f.a.words.wordTable.uniqueWords);
  drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
  return f.con.screen;
}

void expectHelpBarInPlace(const testing::ScreenFixture& f) {
  EXPECT_EQ(textAt(f.con.screen, 23, 4, 74), kListingHelp);
  EXPECT_EQ(console::scrollCount(f.con), 0u);
}

// "w" and the number p in `digits` digits: words that sort by p.
std::string numbered(int p, int digits) {
  char head[16];
  std::snprintf(head, sizeof head, "w%0*d", digits, p);
  return head;
}

// A letter then `n - 1` copies of a filler, so words sort by their letter.
std::string longWord(char first, std::size_t n, char filler = 'x') {
  std::string w(n, filler);
  w[0] = first;
  return w;
}

TEST(ListingOverflow, PageThatFitsKeepsTheDesignsLayout) {
  // One 30-character word in the left column: its row takes two lines,
  // the middle and right entries continuing on the second one.
  testing::ScreenFixture f;
  const std::string w = longWord('b', 30);
  fill(f.a, {"a", w, "c", "d", "e", "f"});
  const Screen& s = drawFirstPage(f);
  EXPECT_EQ(textAt(s, 1, 3, 9), "   1  a  ");
  EXPECT_EQ(textAt(s, 1, 28, 36), "   1  " + w);
  EXPECT_EQ(textAt(s, 2, 54, 7), "   1  c");
  EXPECT_EQ(textAt(s, 3, 3, 7), "   1  d");
  expectHelpBarInPlace(f);
}

TEST(ListingOverflow, TwentyTwoLinesFitTwentyThreeAreCut) {
  // 20 rows and a remainder row are 21 lines; each 30-character word in a
  // middle column adds one line.
  for (int longRows : {1, 2}) {
    SCOPED_TRACE(longRows);
    testing::ScreenFixture f;
    std::vector<std::string> words;
    for (int p = 0; p < 61; ++p) {
      std::string w = numbered(p, 2);
      if (p % 3 == 1 && p / 3 < longRows) w += std::string(27, 'y');
      words.push_back(w);
    }
    fill(f.a, words);
    const Screen& s = drawFirstPage(f);
    expectHelpBarInPlace(f);
    if (longRows == 1) {
      EXPECT_EQ(textAt(s, 1, 34, 30), words[1]);  // whole, runs on
      EXPECT_EQ(textAt(s, 2, 54, 9), "   1  w02");
      EXPECT_EQ(textAt(s, 22, 9, 3), "w60");  // the remainder row
    } else {
      // Cut: 20 cells from column 34, the last one the mark.
      EXPECT_EQ(textAt(s, 1, 34, 21), words[1].substr(0, 19) + kCut + " ");
      EXPECT_EQ(textAt(s, 1, 54, 9), "   1  w02");
      EXPECT_EQ(textAt(s, 2, 34, 21), words[4].substr(0, 19) + kCut + " ");
      EXPECT_EQ(textAt(s, 21, 9, 3), "w60");
      EXPECT_EQ(rowAt(s, 22), std::string(80, ' '));
    }
  }
}

TEST(ListingOverflow, ManyLongWordsTakeOneLineARow) {
  testing::ScreenFixture f;
  std::vector<std::string> words;
  for (int p = 0; p < 60; ++p) words.push_back(longWord('A' + p % 26, 60 + p, 'a' + p % 26));
  // Distinct and sorted by their first two characters.
  for (int p = 0; p < 60; ++p) words[p].insert(0, 1, static_cast<char>('a' + p / 26));
  fill(f.a, words);
  const Screen& s = drawFirstPage(f);
  expectHelpBarInPlace(f);
  for (int row = 1; row <= 20; ++row) {
    SCOPED_TRACE(row);
    const std::string line = rowAt(s, row);
    // Frequencies in their places; every word ends with the mark at its
    // column's end: columns 27, 53 and 79 (20, 20 and 21 cells).
    EXPECT_EQ(textAt(s, row, 3, 6), "   1  ");
    EXPECT_EQ(textAt(s, row, 27, 1), kCut);
    EXPECT_EQ(textAt(s, row, 28, 6), "   1  ");
    EXPECT_EQ(textAt(s, row, 53, 1), kCut);
    EXPECT_EQ(textAt(s, row, 54, 6), "   1  ");
    EXPECT_EQ(textAt(s, row, 79, 1), kCut);
    EXPECT_EQ(textAt(s, row, 80, 1), " ");
  }
  EXPECT_EQ(textAt(s, 1, 9, 19), words[0].substr(0, 18) + kCut);
  EXPECT_EQ(rowAt(s, 21), std::string(80, ' '));
}

TEST(ListingOverflow, ShortWordsOnACutPageStayWhole) {
  testing::ScreenFixture f;
  std::vector<std::string> words;
  for (int p = 0; p < 60; ++p)  // every middle word takes a second line
    words.push_back(numbered(p, 2) + std::string(p % 3 == 1 ? 40 : 0, 'm'));
  fill(f.a, words);
  const Screen& s = drawFirstPage(f);
  expectHelpBarInPlace(f);
  EXPECT_EQ(textAt(s, 1, 9, 4), "w00 ");
  EXPECT_EQ(textAt(s, 1, 60, 4), "w02 ");
  EXPECT_EQ(textAt(s, 20, 9, 4), "w57 ");
}

TEST(ListingOverflow, TenMebibyteWordTakesOneLine) {
  testing::ScreenFixture f;
  std::string word(10 << 20, 'w');
  word.back() = 'z';
  fill(f.a, {word});
  const Screen& s = drawFirstPage(f);
  expectHelpBarInPlace(f);
  EXPECT_EQ(textAt(s, 1, 3, 26), "   1  " + std::string(18, 'w') + kCut + " ");
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(rowAt(s, row), std::string(80, ' ')) << row;
}

TEST(ListingOverflow, PagingThroughPagesThatDoNotFit) {
  // Three pages of long words; every page drawn keeps its rows on screen.
  testing::ScreenFixture f;
  std::vector<std::string> words;
  for (int p = 0; p < 150; ++p) words.push_back(numbered(p, 3) + std::string(100, 'q'));
  fill(f.a, words);
  drawFirstPage(f);
  for (int turn = 0; turn < 3; ++turn) {
    turnPage(f.a.listing, std::string_view("\0Q", 2));
    drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
    expectHelpBarInPlace(f);
    const int first = f.a.listing.firstRow;
    EXPECT_EQ(textAt(f.con.screen, 1, 9, 4), numbered(3 * first - 3, 3))
        << "page from row " << first;
  }
}

// The design's own drawing of a page (every word whole) on a fresh console:
// how many lines it takes, with the screen's scrolls counted in.
long linesAsDrawnWhole(const WordTable& t, const ListingPage& page) {
  console::Console con;
  const int columns[3] = {2, 27, 53};
  auto entry = [&](int c, int position) {
    const int e = t.alphaOrder[position];
    console::moveToColumn(con, columns[c]);
    console::writeField4(con, static_cast<std::int64_t>(t.wordFreq[e]));
    console::writeText(con, "  ");
    console::writeText(con, t.wordText[e]);
  };
  for (int r = page.firstRow; r <= page.lastRow; ++r) {
    for (int c = 0; c < 3; ++c) entry(c, 3 * r - 2 + c);
    console::endLine(con);
  }
  if (isLastPage(page)) {
    const int r = page.lastRow + 1;
    if (3 * r - 2 <= t.uniqueWords) entry(0, 3 * r - 2);
    if (3 * r - 1 <= t.uniqueWords) {
      entry(1, 3 * r - 1);
      console::endLine(con);
    }
  }
  return static_cast<long>(console::scrollCount(con)) + con.cursorRow + (con.cursorCol > 0 ? 1 : 0);
}

TEST(ListingOverflow, FitAgreesWithTheConsolesOwnDrawing) {
  // Random pages of words 1-90 characters long and frequencies up to six
  // digits: the layout says "fits" exactly when the design's drawing takes
  // 22 lines or fewer.
  std::mt19937 rng(11);
  int fitting = 0;
  for (int round = 0; round < 400; ++round) {
    WordTable t;
    const int n = 1 + static_cast<int>(rng() % 70);
    const int longest = 1 + static_cast<int>(rng() % 90);
    for (int k = 0; k < n; ++k) {
      char head[16];
      std::snprintf(head, sizeof head, "%03d", k);
      const std::size_t len = rng() % static_cast<unsigned>(longest);
      recordWord(t, head + std::string(len, 'a'), kCommonWord);
    }
    for (int e = 1; e <= n; ++e)
      if (rng() % 8 == 0) t.wordFreq[e] = rng() % 2000000;
    const ListingPage page = firstPage(n);
    const bool fits = linesAsDrawnWhole(t, page) <= kListingLines;
    fitting += fits;
    EXPECT_EQ(pageFits(t, page, false), fits) << "round " << round;
  }
  // Both outcomes were tried.
  EXPECT_GT(fitting, 20);
  EXPECT_LT(fitting, 380);
}

TEST(CutToCells, WholeWhenItFitsCutWithTheMarkOtherwise) {
  EXPECT_EQ(cutToCells("abc", 3, false), "abc");
  EXPECT_EQ(cutToCells("abcd", 3, false), "ab\xAF");
  EXPECT_EQ(cutToCells("abcd", 1, false), "\xAF");
  // UTF-8: measured in cells; a wide character that would leave no cell for
  // the mark goes; joining marks stay with their base.
  EXPECT_EQ(cutToCells("caf\xC3\xA9", 4, true), "caf\xC3\xA9");
  EXPECT_EQ(cutToCells("caf\xC3\xA9s", 4, true), "caf\xC2\xBB");
  EXPECT_EQ(cutToCells("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4, true), "\xE6\x97\xA5\xC2\xBB");
  EXPECT_EQ(cutToCells("e\xCC\x81"
                       "abc",
                       2, true),
            "e\xCC\x81\xC2\xBB");
}

}  // namespace
}  // namespace lexomat
