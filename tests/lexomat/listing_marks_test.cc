// Words with combining marks in the --unicode listing on the headless
// console: every mark drawn in its letter's cell, the words measured in
// cells as before, and a long word cut only between graphemes, so that a
// letter keeps its marks and its vowel signs.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/marks.h"
#include "lexomat/screens/listing_layout.h"
#include "lexomat/screens/results.h"
#include "screen_fixture.h"
#include "unicode_listing.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// कुत्ता (dog): क with the vowel sign u below, त with a virama, त and the
// spacing vowel sign ा: four cells. שָׁלוֹם (peace) in NFC: four letters in
// four cells, two of them pointed. مُدَرِّسَة (teacher): harakat and a shadda.
const std::string kDevanagari = "\u0915\u0941\u0924\u094D\u0924\u093E";
const std::string kHebrew = "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD";
const std::string kArabic = "\u0645\u064F\u062F\u064E\u0631\u0650\u0651\u0633\u064E\u0629";

std::u32string marksAt(const console::Screen& s, int row, int col) {
  std::u32string m;
  const console::Cell& cell = s.cells[row - 1][col - 1];
  for (int i = 0; i < console::markCount(cell); ++i) m += cell.marks[i];
  return m;
}

TEST(ListingMarks, EveryWordIsDrawnWithItsMarksInItsCells) {
  testing::UnicodeListing f("x " + kDevanagari + " " + kHebrew + " " + kArabic + " y\n");
  const console::Screen& s = f.con.screen;
  // Byte order: x, y, then Hebrew, Arabic, Devanagari.
  EXPECT_EQ(testing::textAt(s, 1, 9, 2), "x ");
  EXPECT_EQ(testing::textAt(s, 1, 34, 2), "y ");
  EXPECT_EQ(testing::textAt(s, 1, 60, 5), kHebrew + " ");
  EXPECT_EQ(marksAt(s, 1, 60), U"\u05B8\u05C1");
  EXPECT_EQ(marksAt(s, 1, 62), U"\u05B9");
  EXPECT_EQ(testing::textAt(s, 2, 9, 6), kArabic + " ");  // five letters, five cells
  EXPECT_EQ(marksAt(s, 2, 11), U"\u0650\u0651");
  EXPECT_EQ(testing::textAt(s, 2, 34, 5), kDevanagari + " ");  // four cells
  EXPECT_EQ(marksAt(s, 2, 34), U"\u0941");
  EXPECT_EQ(marksAt(s, 2, 35), U"\u094D");
  EXPECT_EQ(s.cells[1][36].ch, 0x93Eu);  // the spacing vowel sign in a cell of its own
  EXPECT_EQ(testing::textAt(s, 23, 4, 74), kListingHelp);
}

TEST(ListingMarks, AMarkedWordRunsOnInCellsAsItIsMeasured) {
  // A page that fits, with a word of marked letters too long for its
  // column: it runs on past the next entry's column as the design draws it,
  // and the layout's count of its cells agrees with the drawing.
  testing::ScreenFixture f;
  f.a.words.unicode = true;
  const std::string longWord = testing::repeated("\u0915\u0941", 30);  // 30 cells
  recordWord(f.a.words.wordTable, "a", kCommonWord);
  recordWord(f.a.words.wordTable, "b", kCommonWord);
  recordWord(f.a.words.wordTable, longWord, kCommonWord);
  f.a.listing = firstPage(3);
  ASSERT_TRUE(pageFits(f.a.words.wordTable, f.a.listing, true));
  drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
  const console::Screen& s = f.con.screen;
  // The long word from column 60 does not fit the rest of row 1: it starts
  // row 2 and takes 30 cells, every letter with its sign.
  EXPECT_EQ(testing::textAt(s, 2, 1, 31), longWord + " ");
  for (int c = 1; c <= 30; ++c) ASSERT_EQ(marksAt(s, 2, c), U"\u0941") << c;
  EXPECT_EQ(console::scrollCount(f.con), 0u);
}

TEST(ListingMarks, LongWordsAreCutBetweenGraphemesOnly) {
  // A page that cannot fit: 60 long words. The left column gives a word 19
  // cells from column 9, the last for the cut mark. कि is one grapheme of
  // two cells (a letter and its spacing vowel sign): the cut never falls
  // between them, nor between a letter and its marks.
  testing::ScreenFixture f;
  f.a.words.unicode = true;
  const char* const kKi = "\u0915\u093F";  // कि
  const char* const kTu = "\u0924\u0941";  // तु
  for (int p = 0; p < 60; ++p)
    recordWord(f.a.words.wordTable,
               "w" + std::to_string(10 + p) + testing::repeated(p % 2 == 0 ? kKi : kTu, 20),
               kCommonWord);
  f.a.listing = firstPage(60);
  drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
  const console::Screen& s = f.con.screen;
  // w10: "w10" and seven कि (17 cells), the mark: 18 of the 19 cells.
  EXPECT_EQ(testing::textAt(s, 1, 9, 19),
            "w10" + testing::repeated(kKi, 7) + testing::glyph(175) + " ");
  // w11 in the middle column (20 cells from column 34): "w11" and sixteen
  // तु, each a letter in one cell with its vowel sign below.
  EXPECT_EQ(testing::textAt(s, 1, 34, 20),
            "w11" + testing::repeated(kTu, 16) + testing::glyph(175));
  EXPECT_EQ(marksAt(s, 1, 52), U"\u0941");
  EXPECT_EQ(testing::textAt(s, 23, 4, 74), kListingHelp);
  EXPECT_EQ(console::scrollCount(f.con), 0u);
}

TEST(ListingMarks, RandomPagesKeepEveryMarkAndNeverScroll) {
  // Pages of random words of marked letters, spacing signs, wide characters
  // and joined emoji, 1-60 pieces long: a page that fits shows every mark
  // of its words; any page is drawn without scrolling, the help bar in place.
  const char* const pieces[] = {"a",
                                "\u0915\u0941",
                                "\u0915\u093F",
                                "\u4e16",
                                "e\u0301\u0302\u0303\u0304",
                                "\u05E9\u05B8\u05C1",
                                "\U0001F468\u200D\U0001F469"};
  const int marksOf[] = {0, 1, 0, 0, 4, 2, 1};
  std::mt19937 rng(5);
  int fitting = 0;
  for (int round = 0; round < 150; ++round) {
    testing::ScreenFixture f;
    f.a.words.unicode = true;
    const int n = 1 + static_cast<int>(rng() % 60);  // all on the first page
    const int longest = 1 + static_cast<int>(rng() % 60);
    int marks = 0;
    for (int k = 0; k < n; ++k) {
      std::string w = std::to_string(100 + k);
      for (int i = static_cast<int>(rng() % longest); i > 0; --i) {
        const int p = static_cast<int>(rng() % std::size(pieces));
        w += pieces[p];
        marks += marksOf[p];
      }
      recordWord(f.a.words.wordTable, w, kCommonWord);
    }
    f.a.listing = firstPage(n);
    const bool fits = pageFits(f.a.words.wordTable, f.a.listing, true);
    fitting += fits;
    drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
    ASSERT_EQ(console::scrollCount(f.con), 0u) << "round " << round;
    ASSERT_EQ(testing::textAt(f.con.screen, 23, 4, 74), kListingHelp) << "round " << round;
    int shown = 0;
    for (int r = 0; r < kListingLines; ++r)
      for (int c = 0; c < console::kCols; ++c)
        shown += console::markCount(f.con.screen.cells[r][c]);
    if (fits) {
      ASSERT_EQ(shown, marks) << "round " << round;
    }
  }
  EXPECT_GT(fitting, 10);
  EXPECT_LT(fitting, 140);
}

TEST(ListingMarks, AWordIsNeverCutBetweenALetterAndItsMarks) {
  const std::string mark(kCutMarkUtf8);
  const struct {
    const char* name;
    std::string word;
    int cells;
    std::string shown;
  } cases[] = {
      {"devanagari fits", kDevanagari, 4, kDevanagari},
      {"the virama stays with its letter", kDevanagari, 3, "\u0915\u0941\u0924\u094D" + mark},
      // त and its spacing vowel sign ा go together, although त alone would
      // fit.
      {"a spacing sign stays with its letter", kDevanagari + "x", 4,
       "\u0915\u0941\u0924\u094D" + mark},
      {"Hebrew points stay", kHebrew + "x", 4, "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9" + mark},
      {"Arabic harakat stay", kArabic + "x", 4,
       "\u0645\u064F\u062F\u064E\u0631\u0650\u0651" + mark},
      {"all marks after the last letter that fits", "e\u0301\u0302\u0303\u0304\u0305abc", 2,
       "e\u0301\u0302\u0303\u0304\u0305" + mark},
      // One grapheme wider than the room (a family of joined emoji): cut
      // before a character that takes cells, the joiner kept with the one
      // before it.
      {"a grapheme wider than the room", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 4,
       "\U0001F468\u200D" + mark},
      {"room for the cut mark alone", kDevanagari, 1, mark},
  };
  for (const auto& c : cases) EXPECT_EQ(cutToCells(c.word, c.cells, true), c.shown) << c.name;
}

}  // namespace
}  // namespace lexomat
