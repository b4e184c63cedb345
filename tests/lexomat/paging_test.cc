#include "lexomat/screens/paging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexomat {
namespace {

const std::string kPgDn("\0\x51", 2);
const std::string kPgUp("\0\x49", 2);
const std::string kCtrlPgDn("\0\x76", 2);
const std::string kCtrlPgUp("\0\x84", 2);
const std::string kHome("\0\x47", 2);
const std::string kEnd("\0\x4f", 2);

struct Step {
  std::string key;
  int firstRow;
  int lastRow;
  bool redrawn;
};

struct PagingCase {
  int uniqueWords;
  int fullRows;
  int firstLastRow;  // lastRow of the first page (firstRow is 1)
  std::vector<Step> steps;
};

TEST(Paging, PagesAsTheKeysTurnThem) {
  const std::vector<PagingCase> cases = {
      {0,
       0,
       0,
       {{kPgDn, 1, 0, false},
        {kPgUp, 1, 0, false},
        {kCtrlPgDn, 1, 0, false},
        {kCtrlPgUp, 1, 0, false}}},
      {1, 0, 0, {{kPgDn, 1, 0, false}}},
      {2, 0, 0, {{kCtrlPgDn, 1, 0, false}}},
      {60,
       20,
       20,
       {{kPgDn, 1, 20, false},
        {kPgUp, 1, 20, false},
        {kCtrlPgDn, 1, 20, false},
        {kCtrlPgUp, 1, 20, false}}},
      {63,
       21,
       20,
       {{kPgDn, 20, 21, true},
        {kPgDn, 20, 21, false},
        {kPgUp, 1, 20, true},
        {kPgUp, 1, 20, false}}},
      // fullRows 50.
      {150,
       50,
       20,
       {{kPgDn, 20, 39, true},
        {kPgDn, 39, 50, true},
        {kPgDn, 39, 50, false},
        {kCtrlPgDn, 39, 50, false},
        {kPgUp, 20, 39, true},
        {kPgUp, 1, 20, true},
        {kCtrlPgDn, 39, 50, true},
        {kCtrlPgUp, 1, 20, true},
        {kCtrlPgUp, 1, 20, false}}},
      {152, 50, 20, {{kCtrlPgDn, 39, 50, true}}},
      // fullRows 38: 38 mod 19 = 0 widens the last page to 20 rows.
      {114,
       38,
       20,
       {{kCtrlPgDn, 19, 38, true},
        {kPgUp, 1, 19, true},
        {kCtrlPgUp, 1, 19, false},
        {kPgDn, 19, 38, true}}},
      {114, 38, 20, {{kPgDn, 20, 38, true}, {kPgUp, 1, 20, true}}},
      // fullRows 39: 39 mod 19 = 1 likewise.
      {117, 39, 20, {{kCtrlPgDn, 20, 39, true}}},
      // A long listing: pages on the 19-row grid.
      {2900,
       966,
       20,
       {{kPgDn, 20, 39, true},
        {kPgDn, 39, 58, true},
        {kCtrlPgDn, 951, 966, true},
        {kPgUp, 932, 951, true},
        {kPgDn, 951, 966, true}}},
      // Home and End act as Ctrl-PgUp and Ctrl-PgDn, on the first and the
      // last page doing nothing alike.
      {150,
       50,
       20,
       {{kHome, 1, 20, false},
        {kEnd, 39, 50, true},
        {kEnd, 39, 50, false},
        {kPgUp, 20, 39, true},
        {kHome, 1, 20, true}}},
      {114, 38, 20, {{kEnd, 19, 38, true}, {kHome, 1, 20, true}}},
      {60, 20, 20, {{kEnd, 1, 20, false}, {kHome, 1, 20, false}}},
      // Far beyond the design's 2900 words (--capacity 0).
      {3000000,
       1000000,
       20,
       {{kEnd, 999990, 1000000, true},
        {kPgUp, 999971, 999990, true},
        {kHome, 1, 20, true},
        {kPgDn, 20, 39, true}}},
  };
  for (const PagingCase& c : cases) {
    ListingPage p = firstPage(c.uniqueWords);
    EXPECT_EQ(p.fullRows, c.fullRows) << c.uniqueWords;
    EXPECT_EQ(p.firstRow, 1);
    EXPECT_EQ(p.lastRow, c.firstLastRow) << c.uniqueWords;
    int n = 0;
    for (const Step& s : c.steps) {
      ++n;
      EXPECT_EQ(turnPage(p, s.key), s.redrawn) << c.uniqueWords << " words, step " << n;
      EXPECT_EQ(p.firstRow, s.firstRow) << c.uniqueWords << " words, step " << n;
      EXPECT_EQ(p.lastRow, s.lastRow) << c.uniqueWords << " words, step " << n;
    }
  }
}

TEST(Paging, OnlyExtendedKeysPage) {
  // "Q", "I" and "v" carry the scan codes of PgDn, PgUp and Ctrl-PgDn in
  // their one character; neither they nor a lone 132 page.
  for (const std::string key : {"Q", "I", "v", "\x84", "t", "\x1b"}) {
    ListingPage p = firstPage(150);
    EXPECT_FALSE(turnPage(p, key)) << key;
    EXPECT_EQ(p.firstRow, 1);
    EXPECT_EQ(p.lastRow, 20);
  }
  ListingPage p = firstPage(150);
  EXPECT_FALSE(turnPage(p, std::string("\0\x48", 2)));  // Up arrow
}

// The page / and F turn to: the row of the position first, or the last page
// when no complete row holds it.
TEST(Paging, PageFromTheRowOfAPosition) {
  struct FromCase {
    const char* name;
    int uniqueWords;
    int position;
    int firstRow;
    int lastRow;
  };
  const std::vector<FromCase> cases = {
      {"first word", 152, 1, 1, 20},
      {"third word: still the first row", 152, 3, 1, 20},
      {"fourth word: the second row", 152, 4, 2, 21},
      {"a middle row", 152, 75, 25, 44},
      {"the last page's grid row", 152, 115, 39, 50},
      {"a row near the end: the listing ends first", 152, 142, 48, 50},
      {"the last complete row", 152, 150, 50, 50},
      {"the remainder row: the last page", 152, 151, 39, 50},
      {"the remainder row's second word", 152, 152, 39, 50},
      {"nothing found: the last page", 152, 0, 39, 50},
      {"past the listing: the last page", 152, 153, 39, 50},
      {"a negative position", 152, -4, 39, 50},
      {"one page of rows", 60, 59, 20, 20},
      {"a widened last page", 114, 0, 19, 38},
      {"no complete row", 2, 1, 1, 0},
      {"no word", 0, 0, 1, 0},
      {"no word, a position", 0, 1, 1, 0},
      {"3,000,000 words: the first", 3000000, 1, 1, 20},
      {"3,000,000 words: a middle one", 3000000, 1500000, 500000, 500019},
      {"3,000,000 words: the last", 3000000, 3000000, 1000000, 1000000},
      {"3,000,000 words: none", 3000000, 0, 999990, 1000000},
      {"3,000,001 words: the remainder", 3000001, 3000001, 999990, 1000000},
  };
  for (const FromCase& c : cases) {
    const ListingPage p = pageFrom(c.uniqueWords, c.position);
    EXPECT_EQ(p.fullRows, c.uniqueWords / 3) << c.name;
    EXPECT_EQ(p.firstRow, c.firstRow) << c.name;
    EXPECT_EQ(p.lastRow, c.lastRow) << c.name;
  }
}

// lastPage is the page End reaches, for every size of listing.
TEST(Paging, LastPageIsWhereEndGoes) {
  for (const int words : {0, 1, 2, 3, 59, 60, 61, 63, 114, 117, 150, 152, 2900, 3000000}) {
    ListingPage byKey = firstPage(words);
    turnPage(byKey, kEnd);
    const ListingPage last = lastPage(words);
    EXPECT_EQ(last.firstRow, byKey.firstRow) << words;
    EXPECT_EQ(last.lastRow, byKey.lastRow) << words;
    EXPECT_TRUE(isLastPage(last)) << words;
  }
}

// From a page that / or F turned to, the paging keys go on from that page.
TEST(Paging, KeysGoOnFromAFoundPage) {
  ListingPage p = pageFrom(152, 75);  // rows 25-44
  EXPECT_TRUE(turnPage(p, kPgDn));
  EXPECT_EQ(p.firstRow, 44);
  EXPECT_EQ(p.lastRow, 50);
  p = pageFrom(152, 75);
  EXPECT_TRUE(turnPage(p, kPgUp));
  EXPECT_EQ(p.firstRow, 6);
  EXPECT_EQ(p.lastRow, 25);
  p = pageFrom(152, 142);  // rows 48-50, the last page
  EXPECT_FALSE(turnPage(p, kEnd));
  EXPECT_TRUE(turnPage(p, kHome));
  EXPECT_EQ(p.firstRow, 1);
  EXPECT_EQ(p.lastRow, 20);
}

}  // namespace
}  // namespace lexomat
