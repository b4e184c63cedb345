// The analyser's screens on the headless console: the file-name prompt and
// its messages, the processing screen, the summary and the listing pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "lexomat/screens/driver.h"
#include "lexomat/screens/recovery.h"
#include "lexomat/screens/results.h"
#include "lexomat/words/word_table.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using console::Screen;
using testing::attrAt;
using testing::rowAt;
using testing::runHasAttr;
using testing::textAt;

// A view rather than a bare character array, so that size() gives the column count the checks
// below ask for.
constexpr std::string_view kPrompt = kFileNamePrompt;

using testing::TempFiles;

using FileNamePrompt = TempFiles;

// Walks the retry loop by hand: a name is scripted, asked for, and its failure handed to
// handleFailure, which prepares the screen for the next ask. A missing file gives kFileNotFound,
// while a directory and an empty name give kBadFileName; both codes lead back to the prompt.
TEST_F(FileNamePrompt, BadNamesAreReportedAndAskedAgain) {
  testing::ScreenFixture f;
  f.readyForFileName();
  const std::string good = file("doc.txt", "one line\n");

  // The keys must be queued before askFileName runs, since it reads them from the script while it
  // is being called.
  console::scriptText(*f.keys, "nosuch.txt\r");
  EXPECT_EQ(askFileName(f.a), kFileNotFound);
  // The prompt's 53 characters, the 10 of the name and one blank make 64, the blank showing that
  // nothing follows the echoed name.
  EXPECT_EQ(textAt(f.con, 1, 1, 64), std::string(kPrompt) + "nosuch.txt" + " ");
  EXPECT_EQ(f.con.cursorRow, 1);  // the next line
  EXPECT_EQ(f.con.cursorCol, 0);

  // As often as the user types a bad name: a directory, then an empty name.
  for (const std::string& bad : {dir, std::string()}) {
    ASSERT_EQ(handleFailure(f.a, kFileNotFound), AfterFailure::askFileNameAgain);
    // A reference to the live screen, so the checks after the next askFileName see the prompt it
    // has just drawn.
    const Screen& s = f.con.screen;
    EXPECT_EQ(rowAt(s, 1), std::string(80, ' '));
    EXPECT_EQ(textAt(s, 2, 1, 23), std::string(23, ' '));
    // Columns 24 to 55 hold the message. The cells on both sides are checked too, so that its
    // colours do not spill over the rest of the row.
    EXPECT_EQ(textAt(s, 2, 24, 32), kBadNameMessage);
    EXPECT_TRUE(runHasAttr(s, 2, 24, 32, testing::kMessageAttr));
    EXPECT_TRUE(runHasAttr(s, 2, 1, 23, testing::kNormalAttr));
    EXPECT_EQ(attrAt(s, 2, 56), testing::kNormalAttr);
    EXPECT_EQ(f.con.cursorRow, 3);  // row 4: the prompt comes again there
    EXPECT_EQ(f.con.cursorCol, 0);
    console::scriptText(*f.keys, bad + "\r");
    EXPECT_EQ(askFileName(f.a), kBadFileName);
    EXPECT_EQ(textAt(s, 4, 1, static_cast<int>(kPrompt.size())), kPrompt);
    EXPECT_TRUE(runHasAttr(s, 4, 1, static_cast<int>(kPrompt.size()), testing::kNormalAttr));
  }
  ASSERT_EQ(handleFailure(f.a, kBadFileName), AfterFailure::askFileNameAgain);
  console::scriptText(*f.keys, good + "\r");
  EXPECT_EQ(askFileName(f.a), kNoFailure);
  EXPECT_EQ(f.a.documentName, good);
  // A successful askFileName is paired with closeDocument by the test itself, as in the processing
  // tests below, even after the document has been read to its end.
  closeDocument(f.a.document);
}

// Three kinds of outcome: a drive that is not ready asks for the name again, the end of input
// shows the results as usual, and the remaining codes show the results with problemFlag set, which
// brings up the notice on the summary.
TEST(FailureScreens, DriveMessageAndProblemKinds) {
  testing::ScreenFixture f;
  f.readyForFileName();
  ASSERT_EQ(handleFailure(f.a, kDiskNotReady), AfterFailure::askFileNameAgain);
  EXPECT_EQ(textAt(f.con, 2, 19, 43), kDriveMessage);
  EXPECT_TRUE(runHasAttr(f.con.screen, 2, 19, 43, testing::kMessageAttr));
  EXPECT_EQ(textAt(f.con, 2, 1, 18), std::string(18, ' '));
  EXPECT_EQ(f.con.cursorRow, 3);
  EXPECT_FALSE(f.a.problemFlag);

  EXPECT_EQ(handleFailure(f.a, kInputPastEnd), AfterFailure::showResults);
  EXPECT_FALSE(f.a.problemFlag);
  for (FailureCode code : {kTableFull, kOutOfMemory, kDeviceIoError}) {
    // A fresh analyser for each code: a flag left set by one code would otherwise let the next one
    // pass without setting it.
    testing::ScreenFixture g;
    EXPECT_EQ(handleFailure(g.a, code), AfterFailure::showResults);
    EXPECT_TRUE(g.a.problemFlag) << code;
  }
}

using ProcessingScreen = TempFiles;

// The document gives 39 dots for its short lines and 2 for the long one, enough to fill row 12 and
// run on into row 13.
TEST_F(ProcessingScreen, BannerTextsAndOneDotPerPiece) {
  testing::ScreenFixture f;
  f.readyForFileName();
  std::string doc;
  for (int i = 0; i < 39; ++i) doc += "line " + std::to_string(i) + "\n";
  // A piece holds at most 255 characters, so 300 are read as 255 and 45.
  doc += std::string(300, 'x') + "\n";  // two pieces, two dots
  console::scriptText(*f.keys, file("doc.txt", doc) + "\r");
  ASSERT_EQ(askFileName(f.a), kNoFailure);
  // Reading to the end of the document is reported as a failure code as well; kInputPastEnd is the
  // normal result here.
  EXPECT_EQ(processDocument(f.a), kInputPastEnd);
  const Screen& s = f.con.screen;

  const std::string bar = testing::glyph(205);
  std::string top = testing::glyph(201), bottom = testing::glyph(200);
  // The comma makes both appends the loop's body. Seven bars match the seven letters of the name,
  // giving nine cells with the corners.
  for (int i = 0; i < 7; ++i) top += bar, bottom += bar;
  top += testing::glyph(187);
  bottom += testing::glyph(188);
  EXPECT_EQ(textAt(s, 5, 37, 9), top);
  EXPECT_EQ(textAt(s, 6, 37, 9), testing::glyph(186) + "LEXOMAT" + testing::glyph(186));
  EXPECT_EQ(textAt(s, 7, 37, 9), bottom);
  for (int row = 5; row <= 7; ++row) {
    EXPECT_TRUE(runHasAttr(s, row, 37, 9, testing::kBannerAttr)) << row;
    EXPECT_EQ(textAt(s, row, 1, 36), std::string(36, ' ')) << row;
  }
  // Fifteen characters from column 34 end at column 48, which is why the first dot stands in
  // column 49.
  EXPECT_EQ(textAt(s, 12, 34, 15), "PROCESSING FILE");
  EXPECT_EQ(textAt(s, 22, 21, 40), "(each dot represents one line processed)");
  EXPECT_TRUE(runHasAttr(s, 12, 34, 15, testing::kNormalAttr));

  // 41 dots: from (12, 49) to the end of the row, then on row 13.
  EXPECT_EQ(textAt(s, 12, 49, 32), std::string(32, '.'));
  // Row 12 has room for 32 dots (columns 49 to 80), leaving 41 - 32 = 9; the blank after them
  // rules out a tenth.
  EXPECT_EQ(textAt(s, 13, 1, 10), std::string(9, '.') + " ");
  closeDocument(f.a.document);
}

TEST_F(ProcessingScreen, EmptyDocumentDrawsNoDot) {
  testing::ScreenFixture f;
  f.readyForFileName();
  console::scriptText(*f.keys, file("empty.txt", "") + "\r");
  ASSERT_EQ(askFileName(f.a), kNoFailure);
  EXPECT_EQ(processDocument(f.a), kInputPastEnd);
  EXPECT_EQ(textAt(f.con, 12, 49, 32), std::string(32, ' '));
  closeDocument(f.a.document);
}

// A table of n words "w000", "w001", ... where word k occurs k + 1 times.
void fillTable(Analyser& a, int n) {
  // Three digits keep alphabetical order equal to recording order up to 1000 words, so the word at
  // position p has frequency p. The total is n(n + 1) / 2: 6 for 3 words, 11628 for 152.
  for (int k = 0; k < n; ++k) {
    char word[16];
    std::snprintf(word, sizeof word, "w%03d", k);
    for (int i = 0; i <= k; ++i) recordWord(a.words.wordTable, word, kCommonWord);
  }
}

// Positions count from 1 and the names from 0: position 1 is "w000", position 152 is "w151".
std::string wordName(int position) {  // the word at alphabetical position p
  char word[16];
  std::snprintf(word, sizeof word, "w%03d", position - 1);
  return word;
}

TEST(SummaryScreen, TotalsAndPromptBarWithoutNotice) {
  testing::ScreenFixture f;
  fillTable(f.a, 3);
  showSummary(f.a);
  const Screen& s = f.con.screen;
  // Three words occurring 1, 2 and 3 times make 6; the trailing blanks show that no further digit
  // follows.
  EXPECT_EQ(textAt(s, 5, 20, 39), "TOTAL NUMBER OF WORDS IN DOCUMENT:  6  ");
  EXPECT_EQ(textAt(s, 8, 24, 32), "NUMBER OF DIFFERENT WORDS:  3   ");
  EXPECT_EQ(textAt(s, 23, 20, 1), testing::glyph(17));
  EXPECT_EQ(textAt(s, 23, 21, 40), kSummaryPrompt);
  EXPECT_EQ(textAt(s, 23, 61, 1), testing::glyph(16));
  EXPECT_EQ(attrAt(s, 23, 20), testing::kTriangleAttr);
  EXPECT_TRUE(runHasAttr(s, 23, 21, 40, testing::kMessageAttr));
  EXPECT_EQ(attrAt(s, 23, 61), testing::kTriangleAttr);
  // These rows include those of the problem notice, so this also proves it stays away while
  // problemFlag is clear.
  for (int row = 9; row <= 22; ++row) EXPECT_EQ(rowAt(s, row), std::string(80, ' ')) << row;
}

TEST(SummaryScreen, ProblemNoticeOnRowsElevenToTwentyOne) {
  testing::ScreenFixture f;
  fillTable(f.a, 3);
  f.a.problemFlag = true;
  showSummary(f.a);
  const Screen& s = f.con.screen;
  for (int i = 0; i < 11; ++i) {
    const int row = 11 + i;
    EXPECT_EQ(textAt(s, row, 7, 68), kProblemNotice[i]) << row;
    EXPECT_TRUE(runHasAttr(s, row, 7, 68, testing::kMessageAttr)) << row;
    EXPECT_TRUE(runHasAttr(s, row, 1, 6, testing::kNormalAttr)) << row;
  }
  EXPECT_EQ(rowAt(s, 10), std::string(80, ' '));
  EXPECT_EQ(rowAt(s, 22), std::string(80, ' '));
  EXPECT_EQ(textAt(s, 23, 21, 40), kSummaryPrompt);
  // The cursor rests just below the notice, although the prompt bar on row 23 is on the screen
  // too.
  EXPECT_EQ(f.con.cursorRow, 21);  // row 22, column 1
  EXPECT_EQ(f.con.cursorCol, 0);
}

// Checks that a screen shows listing rows first..last (and the remainder
// row when given), with the help bar on row 23.
void expectPage(const Screen& s, int first, int last, int uniqueWords, bool withRemainder,
                const std::string& where) {
  // Works only for tables made by fillTable, where one number p gives both the frequency and the
  // word. Listing row r holds positions 3r - 2 to 3r, so row 20 starts with word 58.
  SCOPED_TRACE(where);
  for (int r = first; r <= last; ++r) {
    const int row = r - first + 1;
    for (int c = 0; c < 3; ++c) {
      const int p = 3 * r - 2 + c;
      const int col = (c == 0 ? 3 : c == 1 ? 28 : 54);
      char field[16];
      std::snprintf(field, sizeof field, "%4d", p);
      EXPECT_EQ(textAt(s, row, col, 10), std::string(field) + "  " + wordName(p))
          << "listing row " << r;
    }
  }
  // The row just below the full rows: for rows 39 to 50 it is screen row 13, and the first
  // leftover word is 151. Without a remainder to show, that row must be blank. A second leftover
  // word is not looked at here.
  const int after = last - first + 2;
  const int p = 3 * last + 1;
  if (withRemainder && p <= uniqueWords)
    EXPECT_EQ(textAt(s, after, 9, 4), wordName(p));
  else
    EXPECT_EQ(rowAt(s, after), std::string(80, ' '));
  EXPECT_EQ(textAt(s, 23, 4, 74), kListingHelp);
}

using console::scriptKeys;
namespace key = console::key;

// The backend keeps one screen per wait for a key, taken before that key is read, so seen[i] shows
// what key i - 1 did. Eleven keys from Enter to Esc therefore give eleven screens, seen[0] being
// the summary.
TEST(ListingScreen, PagesWithEveryPagingKeyAndTotals) {
  testing::ScreenFixture f;
  fillTable(f.a, 152);  // fullRows 50 and a remainder row of two words
  scriptKeys(*f.keys, {key::Enter, key::PgDn, key::PgDn, key::PgUp, key::CtrlPgDn, key::CtrlPgUp,
                       key::PgUp});
  console::scriptText(*f.keys, "T");
  console::scriptText(*f.keys, "Q");
  scriptKeys(*f.keys, {key::PgDn, key::Esc});
  showResults(f.a);
  // Two keys of the script change nothing on the screen: PgUp on the first page, and Q.
  EXPECT_EQ(f.keys->beeps, 2);
  const std::vector<testing::Seen>& seen = f.keys->seen;
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_TRUE(testing::screenHas(seen[0].screen, "NUMBER OF DIFFERENT WORDS:  152"));
  expectPage(seen[1].screen, 1, 20, 152, false, "first page");
  expectPage(seen[2].screen, 20, 39, 152, false, "PgDn");
  expectPage(seen[3].screen, 39, 50, 152, true, "PgDn to the last page");
  // The second leftover word, in the middle column, which expectPage leaves unchecked.
  EXPECT_EQ(textAt(seen[3].screen, 13, 28, 10), " 152  w151");
  expectPage(seen[4].screen, 20, 39, 152, false, "PgUp");
  expectPage(seen[5].screen, 39, 50, 152, true, "Ctrl-PgDn");
  expectPage(seen[6].screen, 1, 20, 152, false, "Ctrl-PgUp");
  expectPage(seen[7].screen, 1, 20, 152, false, "PgUp on the first page");

  // T puts the totals in the bar; an ignored key leaves them.
  for (int i : {8, 9}) {
    const Screen& s = seen[i].screen;
    EXPECT_EQ(textAt(s, 23, 3, 1), testing::glyph(17));
    // The text is padded to the full 74 cells of the bar (14 + 48 + 12), so nothing of the help
    // text remains beside the totals.
    EXPECT_EQ(textAt(s, 23, 4, 74), std::string(14, ' ') +
                                        "Total words:  11628          Unique words:  152 " +
                                        std::string(12, ' '));
    EXPECT_TRUE(runHasAttr(s, 23, 4, 74, testing::kMessageAttr));
    EXPECT_EQ(textAt(s, 23, 78, 1), testing::glyph(16));
    EXPECT_EQ(attrAt(s, 23, 78), testing::kTriangleAttr);
    EXPECT_EQ(textAt(s, 1, 9, 4), "w000");
  }
  // The next page drawn brings the help bar back.
  expectPage(seen[10].screen, 20, 39, 152, false, "PgDn after T");
  expectPage(f.con.screen, 20, 39, 152, false, "left on the screen after Esc");
}

TEST(ListingScreen, SmallListingsAndCapitals) {
  struct SmallCase {
    std::vector<std::string> pieces;
    std::vector<std::string> row1;  // words on screen row 1, left to right
  };
  const std::vector<SmallCase> cases = {
      {{}, {}},
      {{"we"}, {"we"}},
      {{"we met Smith"}, {"met", "Smith", "we"}},
      {{"we saw NASA"}, {"NASA", "saw", "we"}},
  };
  for (const SmallCase& c : cases) {
    testing::ScreenFixture f;
    buildAcceptTable(f.a.words.acceptTable, f.a.words.excludeDigits);
    for (std::string line : c.pieces) processLine(f.a.words, line);
    scriptKeys(*f.keys, {key::Enter, key::PgDn, key::CtrlPgDn, key::PgUp, key::CtrlPgUp, key::Esc});
    showResults(f.a);
    // Nothing pages on a listing of one page: the first page is still there.
    ASSERT_EQ(f.keys->seen.size(), 6u);
    const Screen& s = f.con.screen;
    const int cols[3] = {9, 34, 60};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string expected = i < c.row1.size() ? c.row1[i] : std::string();
      EXPECT_EQ(textAt(s, 1, cols[i], static_cast<int>(expected.size()) + 1), expected + " ");
    }
    EXPECT_EQ(rowAt(s, 2), std::string(80, ' '));
    EXPECT_EQ(textAt(s, 23, 4, 74), kListingHelp);
  }
}

TEST(ListingScreen, LongWordsTakeMoreLinesAndBigFrequenciesShowWhole) {
  testing::ScreenFixture f;
  const std::string longWord(40, 'l');
  recordWord(f.a.words.wordTable, "a", kCommonWord);
  recordWord(f.a.words.wordTable, longWord, kCommonWord);
  recordWord(f.a.words.wordTable, "z", kCommonWord);
  // Entries count from 1 in recording order, so this is "a"; setting the count spares recording it
  // 123456 times.
  f.a.words.wordTable.wordFreq[1] = 123456;
  f.a.listing = firstPage(3);
  drawPage(f.con, f.a.words.wordTable, f.a.listing, f.a.words.unicode);
  const Screen& s = f.con.screen;
  // A number too wide for the four-cell field is shown whole behind a "%", here seven cells,
  // moving the word from column 9 to column 12.
  EXPECT_EQ(textAt(s, 1, 3, 10), "%123456  a");
  // The long word runs past column 54: the third entry starts a new line.
  EXPECT_EQ(textAt(s, 1, 28, 46), "   1  " + longWord);
  EXPECT_EQ(textAt(s, 2, 54, 7), "   1  z");
}

// F1 arrives as two bytes, and the summary has to take it as one key. Four words make one full row
// and one leftover word, so the page is row 1 with its remainder below.
TEST(ListingScreen, AnyKeyLeavesTheSummaryAnExtendedOneToo) {
  testing::ScreenFixture f;
  fillTable(f.a, 4);
  scriptKeys(*f.keys, {key::F1, key::Esc});
  showResults(f.a);
  expectPage(f.con.screen, 1, 1, 4, true, "after F1");
}

}  // namespace
}  // namespace lexomat
