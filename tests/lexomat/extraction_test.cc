#include "lexomat/words/extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word_fixture.h"

namespace lexomat {
namespace {

using testing::Entry;

struct StripCase {
  std::string token;
  std::string word;         // empty: dropped
  std::string chosen = {};  // chooser values: pairs of character, value
};

TEST(StripToken, EndsOnlyByAcceptance) {
  const std::vector<StripCase> cases = {
      {"Hello,", "Hello"},
      {"don't", "don't"},
      {"'tis", "tis"},
      {"U.S.A.", "U.S.A"},
      {"$5", "$5"},
      {"100%", "100%"},
      {"#1", "#1"},
      {"a\tb", "a\tb"},
      {"-", ""},
      {"...", ""},
      {"\xe9t\xe9", "t"},  // codes above 127 are never acceptable
      {"(see)", "(see", "(\x02"},
      {"(", "", "(\x02"},  // begin-only alone cannot end a word
      {")", "", ")\x03"},  // end-only alone cannot begin one
      {"[", "[", "[\x01"},
      {"\"quote\"", "quote\"", "\"\x03"},
  };
  for (const StripCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    for (std::size_t i = 0; i + 1 < c.chosen.size(); i += 2)
      a.acceptTable[static_cast<unsigned char>(c.chosen[i])] =
          static_cast<std::uint8_t>(c.chosen[i + 1]);
    EXPECT_EQ(stripToken(a.acceptTable, c.token), c.word) << c.token;
  }
}

TEST(StripToken, DigitsExcluded) {
  WordPath a = testing::defaultWordPath(/*excludeDigits=*/true);
  EXPECT_EQ(stripToken(a.acceptTable, "$5"), "$");
  EXPECT_EQ(stripToken(a.acceptTable, "1984"), "");
  EXPECT_EQ(stripToken(a.acceptTable, "4x4"), "x");
}

struct PieceCase {
  std::string piece;
  std::vector<Entry> delivered;  // in delivery order, with their states
};

TEST(ProcessPiece, WordsInDeliveryOrder) {
  const std::vector<PieceCase> cases = {
      {"Hello, world", {{"hello", 3}, {"world", 0}}},
      {"well--known", {{"well", 3}, {"known", 0}}},
      {"a---b", {{"a", 3}, {"b", 0}}},
      {"wait...what", {{"wait", 3}, {"what", 0}}},
      {"So...  Then", {{"then", 3}, {"so", 3}}},
      {"It ended.  The end", {{"the", 3}, {"it", 3}, {"ended", 0}, {"end", 0}}},
      // One blank after the period is no sentence mark.
      {"It ended. The end", {{"it", 3}, {"ended", 0}, {"the", 1}, {"end", 0}}},
      {"x.  (The", {{"the", 3}, {"x", 3}}},
      {"over.  ", {{"over", 3}}},
      {"a\tb c", {{"a\tb", 3}, {"c", 0}}},
      {"-- - ...", {}},
      // Marks in their order, each group from left to right, then the rest.
      {"one.  Two?  Three!  Four.  Five",
       {{"two", 3}, {"five", 3}, {"four", 3}, {"one", 3}, {"three", 1}}},
      // Taking "y" out joins "x." and "  z" into a new mark.
      {"x..  y  z", {{"y", 0}, {"z", 0}, {"x", 3}}},
      // A token phase whose first tokens are dropped: the first word kept
      // is the undecided one.
      {"-- , Rome is far", {{"rome", 3}, {"is", 0}, {"far", 0}}},
      {"we saw NASA", {{"we", 3}, {"saw", 0}, {"NASA", 0}}},
  };
  for (const PieceCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    ASSERT_EQ(testing::processPieces(a, {c.piece}), kNoFailure) << c.piece;
    EXPECT_EQ(testing::entries(a), c.delivered) << c.piece;
  }
}

TEST(ProcessPiece, DigitsExcludedLeaveTheDollar) {
  WordPath a = testing::defaultWordPath(/*excludeDigits=*/true);
  ASSERT_EQ(testing::processPieces(a, {"$5 and 42"}), kNoFailure);
  EXPECT_EQ(testing::entries(a), (std::vector<Entry>{{"$", 3}, {"and", 0}}));
}

TEST(ProcessPiece, ChosenBracketStays) {
  WordPath a = testing::defaultWordPath();
  a.acceptTable['['] = kBeginOnly;
  ASSERT_EQ(testing::processPieces(a, {"we [see] it ["}), kNoFailure);
  EXPECT_EQ(testing::alphabetical(a), (std::vector<std::string>{"[see", "it", "we"}));
}

// A full piece (255 characters) ending in "xyz abc".
std::string fullPieceEndingAbc() {
  std::string piece = std::string(247, 'q') + " xyz abc";
  EXPECT_EQ(piece.size(), 255u);
  return piece;
}

TEST(ProcessPiece, CutWordsAreJoined) {
  struct JoinCase {
    std::string next;
    std::vector<std::string> lastWords;  // delivered after "q...q", "xyz"
  };
  const std::vector<JoinCase> cases = {
      {"def ghi", {"abcdef", "ghi"}},
      {" def", {"abc", "def"}},
      {"def.", {"abcdef"}},
      // The joined word is not searched for dashes or marks.
      {"--x.  Y", {"abc--x", "y"}},
  };
  for (const JoinCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    ASSERT_EQ(testing::processPieces(a, {fullPieceEndingAbc()}), kNoFailure);
    EXPECT_TRUE(a.extraction.fragmentPending);
    EXPECT_EQ(a.extraction.carriedFragment, "abc");
    ASSERT_EQ(testing::processPieces(a, {c.next}), kNoFailure) << c.next;
    EXPECT_FALSE(a.extraction.fragmentPending);
    std::vector<std::string> words;
    for (const Entry& e : testing::entries(a)) words.push_back(e.first);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], std::string(247, 'q'));
    EXPECT_EQ(words[1], "xyz");
    words.erase(words.begin(), words.begin() + 2);
    EXPECT_EQ(words, c.lastWords) << c.next;
  }
}

TEST(ProcessPiece, WordRunsOnOverFullPiecesWithoutBlanks) {
  WordPath a = testing::defaultWordPath();
  ASSERT_EQ(testing::processPieces(a, {std::string(255, 'a'), std::string(255, 'b'), "c d"}),
            kNoFailure);
  EXPECT_EQ(testing::alphabetical(a),
            (std::vector<std::string>{std::string(255, 'a') + std::string(255, 'b') + "c", "d"}));
}

TEST(ProcessPiece, JoinedWordKeepsTheRunningCaseState) {
  // After a piece whose token phase found no word, caseState is still 3:
  // the joined fragment and the sentence starts of the next piece see it.
  WordPath a = testing::defaultWordPath();
  std::string full = std::string(250, '-') + " Abc";
  full.resize(255, 'x');
  ASSERT_EQ(full.size(), 255u);
  ASSERT_EQ(testing::processPieces(a, {full}), kNoFailure);
  EXPECT_EQ(a.extraction.caseState, kUndecidedWord);
  EXPECT_TRUE(a.extraction.firstWordPending);
  ASSERT_EQ(testing::processPieces(a, {"def ghi"}), kNoFailure);
  EXPECT_EQ(testing::entries(a), (std::vector<Entry>{{"abcxdef", 3}, {"ghi", 3}}));
}

TEST(ProcessPiece, TableFullStopsThePiece) {
  WordPath a = testing::defaultWordPath();
  a.wordTable.tableCapacity = 2;
  EXPECT_EQ(testing::processPieces(a, {"a b a c b a"}), kTableFull);
  EXPECT_EQ(a.wordTable.uniqueWords, 2);
  // "a", "b", "a" and the "c" that did not fit; nothing after it.
  EXPECT_EQ(a.wordTable.totalWords, 4u);
}

}  // namespace
}  // namespace lexomat
