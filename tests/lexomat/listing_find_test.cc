// The listing's own keys on the headless console: / asks for a word on the
// bottom rows and turns to the page whose first row holds it (or the word
// after it), highlighted, or to the last page; F switches between the
// alphabetical and the frequency order, keeping the entry at the top left
// in view; the line below the help bar names both keys. Up to 3,000,000
// words.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "lexomat/screens/find_prompt.h"
#include "lexomat/screens/results.h"
#include "lexomat/words/table_capacity.h"
#include "screen_fixture.h"

namespace lexomat {
namespace {

using console::Screen;
using testing::attrAt;
using testing::rowAt;
using testing::runHasAttr;
using testing::textAt;
namespace key = console::key;

constexpr console::Attr kHighlightAttr = 0x1F;  // bright white on blue
constexpr int kWordColumns[3] = {9, 34, 60};

// "w" and i in `digits` digits: words in the order of i.
std::string numbered(int i, int digits) {
  char word[24];
  std::snprintf(word, sizeof word, "w%0*d", digits, i);
  return word;
}

// A results table of n words numbered(0..n-1), word i seen freq(i) times.
// The entries are stored in the reverse of their alphabetical order, so
// that an entry number is never its position.
void fillTable(Analyser& a, int n, int digits, const std::function<std::uint64_t(int)>& freq) {
  WordTable& t = a.words.wordTable;
  applyCapacity(t, 0);
  const auto size = static_cast<std::size_t>(n) + 1;
  t.wordText.resize(size);
  t.wordFreq.resize(size);
  t.wordCase.assign(size, kCommonWord);
  t.alphaOrder.resize(size);
  t.alphaPrefix.resize(size);
  for (int i = 0; i < n; ++i) {
    const auto entry = static_cast<std::size_t>(n - i);
    t.wordText.set(entry, numbered(i, digits));
    t.wordFreq[entry] = freq(i);
    t.alphaOrder[static_cast<std::size_t>(i) + 1] = static_cast<int>(entry);
    t.alphaPrefix[static_cast<std::size_t>(i) + 1] = prefixKey(t.wordText[entry]);
    t.totalWords += freq(i);
  }
  t.uniqueWords = n;
}

// Ready to take listing keys, as the results phase is after its summary.
void onFirstPage(testing::ScreenFixture& f) {
  f.a.listing = firstPage(f.a.words.wordTable.uniqueWords);
  f.a.listingOrder = ListingOrder{};
  f.a.highlighted = 0;
  drawListing(f.a);
}

// The word in column c (0-2) of screen row `row`, as far as `len` cells.
std::string wordAt(const Screen& s, int row, int c, int len) {
  return textAt(s, row, kWordColumns[c], len);
}

// The help bar as the design has it, and the line naming / and F under it.
void expectBottomRows(const Screen& s, WordOrder order) {
  EXPECT_EQ(textAt(s, 23, 4, 74), kListingHelp);
  const std::string_view keys =
      order == WordOrder::alphabetical ? kOrderKeysLines[0].text : kOrderKeysLines[1].text;
  EXPECT_EQ(textAt(s, 24, 4, static_cast<int>(keys.size())), keys);
  EXPECT_EQ(textAt(s, 24, 1, 3), "   ");
  EXPECT_EQ(rowAt(s, 25), std::string(80, ' '));
}

// Every entry of the screen's listing rows that is highlighted, as
// (screen row, column 0-2).
std::vector<std::pair<int, int>> highlightedEntries(const Screen& s) {
  std::vector<std::pair<int, int>> out;
  for (int row = 1; row <= 22; ++row)
    for (int c = 0; c < 3; ++c)
      if (attrAt(s, row, kWordColumns[c]) == kHighlightAttr) out.emplace_back(row, c);
  return out;
}

std::uint64_t risingFrequency(int i) { return static_cast<std::uint64_t>(i) + 1; }

TEST(ListingFind, TurnsToThePageWhoseFirstRowHoldsTheWord) {
  struct FindCase {
    const char* name;
    std::string typed;
    int firstRow;
    int lastRow;
    std::string highlighted;  // "" for none
    int column;               // of the highlighted word on screen row 1 (or `row`)
    int row = 1;
  };
  // 152 words: 50 complete rows and a remainder row of two.
  const std::vector<FindCase> cases = {
      {"the first word: the first page", "w000", 1, 20, "w000", 0},
      {"a word in a middle row", "w074", 25, 44, "w074", 2},
      {"a word not there: the next one", "w0745", 26, 45, "w075", 0},
      {"a prefix: the first word after it", "w07", 24, 43, "w070", 1},
      {"before every word", "a", 1, 20, "w000", 0},
      {"blanks typed around the word", "  w074 ", 25, 44, "w074", 2},
      {"the last complete row", "w149", 50, 50, "w149", 2},
      {"the remainder row: the last page", "w151", 39, 50, "w151", 1, 13},
      {"past the last word: the last page", "x", 39, 50, "", 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScreenFixture f;
    fillTable(f.a, 152, 3, risingFrequency);
    onFirstPage(f);
    console::scriptText(*f.keys, c.typed + "\r");
    findWord(f.a);
    const Screen& s = f.con.screen;
    EXPECT_EQ(f.a.listing.firstRow, c.firstRow);
    EXPECT_EQ(f.a.listing.lastRow, c.lastRow);
    // The page's first row on screen row 1.
    EXPECT_EQ(wordAt(s, 1, 0, 4), numbered(3 * c.firstRow - 3, 3));
    const auto lit = highlightedEntries(s);
    if (c.highlighted.empty()) {
      EXPECT_TRUE(lit.empty());
      EXPECT_EQ(f.a.highlighted, 0);
    } else {
      ASSERT_EQ(lit.size(), 1u);
      EXPECT_EQ(lit[0], std::make_pair(c.row, c.column));
      EXPECT_EQ(wordAt(s, c.row, c.column, 4), c.highlighted);
      // The whole entry: its frequency field, the blanks and the word.
      EXPECT_TRUE(runHasAttr(s, c.row, kWordColumns[c.column] - 6, 10, kHighlightAttr));
      EXPECT_EQ(attrAt(s, c.row, kWordColumns[c.column] + 4), testing::kNormalAttr);
    }
    expectBottomRows(s, WordOrder::alphabetical);
  }
}

TEST(ListingFind, AsksOnTheBottomRowsAndEscLeavesThePage) {
  testing::ScreenFixture f;
  fillTable(f.a, 152, 3, risingFrequency);
  onFirstPage(f);
  ASSERT_TRUE(turnPage(f.a.listing, std::string("\0\x51", 2)));  // rows 20-39
  drawListing(f.a);
  showTotalsBar(f.con, f.a.words.wordTable);

  console::scriptText(*f.keys, "w1");
  console::scriptKeys(*f.keys, {key::Esc});
  findWord(f.a);
  const std::vector<testing::Seen>& seen = f.keys->seen;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(textAt(seen[0].screen, 24, 4, 12), std::string(kFindQuestion) + " ");
  EXPECT_EQ(textAt(seen[0].screen, 25, 4, static_cast<int>(kFindHelp.size())), kFindHelp);
  EXPECT_EQ(textAt(seen[2].screen, 24, 4, 14), std::string(kFindQuestion) + "w1 ");
  EXPECT_EQ(seen[2].cursorRow, 23);  // after the typed word
  EXPECT_EQ(seen[2].cursorCol, 3 + static_cast<int>(kFindQuestion.size()) + 2);
  // The page, the totals bar and the highlight as they were; the key line
  // back.
  const Screen& s = f.con.screen;
  EXPECT_EQ(f.a.listing.firstRow, 20);
  EXPECT_EQ(f.a.listing.lastRow, 39);
  EXPECT_EQ(wordAt(s, 1, 0, 4), "w057");
  EXPECT_TRUE(testing::screenHas(s, "Total words:"));
  EXPECT_TRUE(highlightedEntries(s).empty());
  const std::string_view keys = kOrderKeysLines[0].text;
  EXPECT_EQ(textAt(s, 24, 4, static_cast<int>(keys.size())), keys);
  EXPECT_EQ(rowAt(s, 25), std::string(80, ' '));

  // Enter on nothing typed, or on blanks alone, finds nothing and leaves the
  // page too.
  for (const char* typed : {"\r", "   \r"}) {
    console::scriptText(*f.keys, typed);
    findWord(f.a);
    EXPECT_EQ(f.a.listing.firstRow, 20);
    EXPECT_TRUE(highlightedEntries(f.con.screen).empty());
  }

  // Backspace takes back a character, Ctrl-U the whole word; extended keys
  // and controls type nothing.
  console::scriptText(*f.keys, "zz\x15w07x\b");
  console::scriptKeys(*f.keys, {key::Left, key::PgDn});
  console::scriptText(*f.keys, "\t4\r");
  findWord(f.a);
  EXPECT_EQ(f.a.listing.firstRow, 25);
  EXPECT_EQ(wordAt(f.con.screen, 1, 2, 4), "w074");
  EXPECT_EQ(highlightedEntries(f.con.screen), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(ListingFind, AWordTooLongForTheRowIsRefusedWithABeep) {
  testing::ScreenFixture f;
  fillTable(f.a, 30, 3, risingFrequency);
  onFirstPage(f);
  console::scriptText(*f.keys, std::string(kFindLength + 3, 'w') + "\r");
  findWord(f.a);
  EXPECT_EQ(f.keys->beeps, 3);
  const Screen& last = f.keys->seen.back().screen;
  EXPECT_EQ(textAt(last, 24, 4, 75), std::string(kFindQuestion) + std::string(kFindLength, 'w'));
  EXPECT_EQ(console::scrollCount(f.con), 0u);
}

// Word i seen (i * 37) % 101 + 1 times: the frequency order mixes the
// alphabet, with ties.
std::uint64_t mixedFrequency(int i) { return static_cast<std::uint64_t>((i * 37) % 101) + 1; }

// The words of a listing row on screen, left to right.
std::vector<std::string> rowWords(const Screen& s, int row, int digits) {
  std::vector<std::string> out;
  for (int c = 0; c < 3; ++c) out.emplace_back(wordAt(s, row, c, digits + 1));
  return out;
}

TEST(ListingOrderKey, FKeepsTheTopLeftEntryInViewBothWays) {
  testing::ScreenFixture f;
  fillTable(f.a, 303, 3, mixedFrequency);  // 101 complete rows
  const WordTable& t = f.a.words.wordTable;
  onFirstPage(f);
  expectBottomRows(f.con.screen, WordOrder::alphabetical);
  // Three pages on: rows 58-77, w171 at the top left.
  for (int i = 0; i < 3; ++i) turnPage(f.a.listing, std::string("\0\x51", 2));
  ASSERT_EQ(f.a.listing.firstRow, 58);
  std::string topLeft = numbered(171, 3);

  for (const WordOrder now :
       {WordOrder::frequency, WordOrder::alphabetical, WordOrder::frequency}) {
    SCOPED_TRACE(now == WordOrder::frequency ? "to frequency" : "to alphabetical");
    switchListingOrder(f.a);
    const Screen& s = f.con.screen;
    EXPECT_EQ(f.a.listingOrder.order, now);
    expectBottomRows(s, now);
    // The entry in the first row of the page, highlighted there alone.
    const std::vector<std::string> first = rowWords(s, 1, 3);
    const auto lit = highlightedEntries(s);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0].first, 1);
    EXPECT_EQ(first[static_cast<std::size_t>(lit[0].second)], topLeft);
    EXPECT_EQ(t.wordText[static_cast<std::size_t>(f.a.highlighted)], topLeft);
    // The rows shown are the order's: in frequency order no frequency
    // rises along the page.
    if (now == WordOrder::frequency) {
      std::uint64_t before = ~std::uint64_t{0};
      for (int row = 1; row <= f.a.listing.lastRow - f.a.listing.firstRow + 1; ++row)
        for (int c = 0; c < 3; ++c) {
          const std::uint64_t freq = std::stoull(textAt(s, row, kWordColumns[c] - 6, 4));
          EXPECT_LE(freq, before) << "row " << row;
          before = freq;
        }
    }
    topLeft = first[0];  // the next switch keeps this one
  }
}

TEST(ListingOrderKey, FindWorksInFrequencyOrder) {
  testing::ScreenFixture f;
  fillTable(f.a, 152, 3, risingFrequency);  // frequency order: w151 first, w000 last
  onFirstPage(f);
  switchListingOrder(f.a);  // w000, at the top left, is now last of all
  EXPECT_EQ(f.a.listing.firstRow, 39);
  EXPECT_EQ(wordAt(f.con.screen, 13, 1, 4), "w000");
  console::scriptText(*f.keys, "w074\r");  // position 78 in this order: row 26
  findWord(f.a);
  const Screen& s = f.con.screen;
  EXPECT_EQ(f.a.listing.firstRow, 26);
  EXPECT_EQ(f.a.listing.lastRow, 45);
  EXPECT_EQ(rowWords(s, 1, 3), (std::vector<std::string>{"w076", "w075", "w074"}));
  EXPECT_EQ(highlightedEntries(s), (std::vector<std::pair<int, int>>{{1, 2}}));
  expectBottomRows(s, WordOrder::frequency);
}

TEST(ListingOrderKey, AnEmptyListingSwitchesItsOrderOnly) {
  testing::ScreenFixture f;
  onFirstPage(f);
  switchListingOrder(f.a);
  EXPECT_EQ(f.a.listingOrder.order, WordOrder::frequency);
  expectBottomRows(f.con.screen, WordOrder::frequency);
  console::scriptText(*f.keys, "a\r");
  findWord(f.a);
  EXPECT_EQ(f.a.listing.firstRow, 1);
  EXPECT_EQ(f.a.listing.lastRow, 0);
  EXPECT_EQ(rowAt(f.con.screen, 1), std::string(80, ' '));
}

// The whole results phase, the keys as a user presses them: / and F (and
// f) reach the find and the switch, T and the paging keys still work.
TEST(ListingOrderKey, KeysOfTheWholeListing) {
  testing::ScreenFixture f;
  fillTable(f.a, 152, 3, risingFrequency);
  console::scriptKeys(*f.keys, {key::Enter});
  console::scriptText(*f.keys, "/w074\r");
  console::scriptKeys(*f.keys, {key::PgDn});
  console::scriptText(*f.keys, "F");
  console::scriptText(*f.keys, "f");
  console::scriptText(*f.keys, "T");
  console::scriptKeys(*f.keys, {key::Home, key::Esc});
  showResults(f.a);
  const std::vector<testing::Seen>& seen = f.keys->seen;
  // Summary, first page, 5 waits of the question, then one per key.
  ASSERT_EQ(seen.size(), 13u);
  EXPECT_EQ(wordAt(seen[1].screen, 1, 0, 4), "w000");
  expectBottomRows(seen[1].screen, WordOrder::alphabetical);
  EXPECT_EQ(textAt(seen[6].screen, 24, 4, 15), std::string(kFindQuestion) + "w074");
  EXPECT_EQ(wordAt(seen[7].screen, 1, 2, 4), "w074");  // rows 25-44
  EXPECT_EQ(wordAt(seen[8].screen, 1, 0, 4), "w129");  // PgDn: rows 44-50
  // F: w129 in the frequency order's row 8 (positions 22-24).
  EXPECT_EQ(rowWords(seen[9].screen, 1, 3), (std::vector<std::string>{"w130", "w129", "w128"}));
  expectBottomRows(seen[9].screen, WordOrder::frequency);
  // f: back, w130 in the first row again.
  EXPECT_EQ(wordAt(seen[10].screen, 1, 0, 4), "w129");
  EXPECT_EQ(wordAt(seen[10].screen, 1, 1, 4), "w130");
  EXPECT_EQ(textAt(seen[11].screen, 23, 18, 12), "Total words:");
  EXPECT_EQ(wordAt(f.con.screen, 1, 0, 4), "w000");  // Home
}

// 3,000,000 words: the first page, a middle one, the last, a word past the
// last, and the order switched, as far off as the table goes.
TEST(ListingFind, ThreeMillionWords) {
  testing::ScreenFixture f;
  const int n = 3000000;
  fillTable(f.a, n, 7, [](int i) { return static_cast<std::uint64_t>(i % 1000) + 1; });
  onFirstPage(f);
  struct Step {
    const char* name;
    std::string typed;
    int firstRow;
    int lastRow;
    std::string topLeft;
  };
  const std::vector<Step> steps = {
      {"the first word", "w0000000", 1, 20, "w0000000"},
      {"a middle word", "w1500001", 500001, 500020, "w1500000"},
      {"the last word", "w2999999", 1000000, 1000000, "w2999997"},
      {"past the last word", "w3", 999990, 1000000, "w2999967"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    console::scriptText(*f.keys, step.typed + "\r");
    findWord(f.a);
    EXPECT_EQ(f.a.listing.firstRow, step.firstRow);
    EXPECT_EQ(f.a.listing.lastRow, step.lastRow);
    EXPECT_EQ(wordAt(f.con.screen, 1, 0, 8), step.topLeft);
  }
  // From the middle page to the frequency order: w1500000 (seen once, as
  // are the 3,000 words i % 1000 == 0) stands 1,500th among them, 1,500th
  // from the end.
  console::scriptText(*f.keys, "w1500000\r");
  findWord(f.a);
  switchListingOrder(f.a);
  const int position = n - 3000 + 1501;
  EXPECT_EQ(f.a.listing.firstRow, (position - 1) / 3 + 1);
  const auto lit = highlightedEntries(f.con.screen);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(wordAt(f.con.screen, 1, lit[0].second, 8), "w1500000");
  EXPECT_EQ(textAt(f.con.screen, 1, kWordColumns[lit[0].second] - 6, 4), "   1");
  expectBottomRows(f.con.screen, WordOrder::frequency);
}

}  // namespace
}  // namespace lexomat
