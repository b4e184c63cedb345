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
    ASSERT_EQ(testing::processLines(a, {c.piece}), kNoFailure) << c.piece;
    EXPECT_EQ(testing::entries(a), c.delivered) << c.piece;
  }
}

// A line's first word is the leftmost token that survives stripping,
// whichever phase takes it out: it alone is undecided, and when the
// sentence-mark phase takes it, the token phase begins as after it.
TEST(ProcessLine, TheFirstWordIsTheOneThatStandsFirst) {
  struct LineStartCase {
    std::vector<std::string> lines;
    std::vector<Entry> delivered;
    std::string chosen = {};  // chosen for either end
    bool unicode = false;
  };
  const std::vector<LineStartCase> cases = {
      {{"<!-- x creative"}, {{"x", 3}, {"creative", 0}}},
      {{"... x creative"}, {{"x", 3}, {"creative", 0}}},
      {{".  x creative"}, {{"x", 3}, {"creative", 0}}},
      {{".  x creative"}, {{"x", 3}, {"creative", 0}}, "."},  // the mark's "." leaves with it
      {{"! x creative"}, {{"x", 3}, {"creative", 0}}, "", true},
      {{"!  Foo bar Baz"}, {{"foo", 3}, {"bar", 0}, {"baz", 1}}},
      // Only that word: y keeps the running state.
      {{".  x said.  y"}, {{"x", 3}, {"y", 0}, {"said", 0}}},
      {{".  NASA said"}, {{"NASA", 0}, {"said", 0}}},
      {{",.  Foo bar"}, {{"foo", 3}, {"bar", 0}}},
      {{"--  .  x y"}, {{"x", 3}, {"y", 0}}},
      // The leftmost word is taken by a later kind of mark.
      {{"?  foo.  bar baz"}, {{"bar", 0}, {"foo", 3}, {"baz", 0}}},
      // A later kind of mark whose token runs from stripped bytes over the
      // blank an earlier one left: its word stands after the earlier word.
      {{"?  ,,.  one two"}, {{"one", 3}, {"two", 0}}},
      {{"!  ,.  one \"?  quoted\" abc"}, {{"one", 3}, {"quoted", 0}, {"abc", 0}}},
      // The line before left caseState 1: a mark's word sees it, but the
      // first word is undecided all the same.
      {{"Start Here", "!  foo bar"}, {{"start", 3}, {"here", 1}, {"foo", 3}, {"bar", 0}}},
      // As before: a token left of the marks is the first word.
      {{"It ended.  The end"}, {{"the", 3}, {"it", 3}, {"ended", 0}, {"end", 0}}},
      {{"a.  B c"}, {{"b", 3}, {"a", 3}, {"c", 0}}},
      {{"-- , Rome is far"}, {{"rome", 3}, {"is", 0}, {"far", 0}}},
  };
  for (const LineStartCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    a.unicode = c.unicode;
    for (const char ch : c.chosen) a.acceptTable[static_cast<unsigned char>(ch)] = kEitherEnd;
    ASSERT_EQ(testing::processLines(a, c.lines), kNoFailure) << c.lines.back();
    EXPECT_EQ(testing::entries(a), c.delivered) << c.lines.back();
  }
}

// Taking a mark's word out joins what stood before the mark with the blank
// after the word: a mark ending there is taken like one that stood in the
// line, under both rules and for every kind of mark.
TEST(ProcessLine, MarksBroughtTogetherByATakeOut) {
  struct JoinCase {
    std::string line;
    bool unicode;
    std::vector<Entry> delivered = {{"y", 0}, {"z", 0}, {"x", 3}};
  };
  const std::vector<JoinCase> cases = {
      {"x..  y  z", false},  // the new mark's second blank comes from the line
      {"x. .  y z", false},  // its first blank stood before the mark
      // The new mark's word ends at a blank, and the line goes on.
      {"x!!  y  z!  w", false, {{"y", 0}, {"z", 0}, {"x", 3}, {"w", 0}}},
      // A mark of a kind already passed stays for the token phase.
      {"x?!  y  z", false, {{"y", 0}, {"x", 3}, {"z", 0}}},
      {"x.. y z", true},
      {"x\xe3\x80\x82\xe3\x80\x82 y z", true},  // U+3002, a Sentence_Terminal beyond ASCII
  };
  for (const JoinCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    a.unicode = c.unicode;
    ASSERT_EQ(testing::processLines(a, {c.line}), kNoFailure) << c.line;
    EXPECT_EQ(testing::entries(a), c.delivered) << c.line;
  }
}

TEST(ProcessPiece, DigitsExcludedLeaveTheDollar) {
  WordPath a = testing::defaultWordPath(/*excludeDigits=*/true);
  ASSERT_EQ(testing::processLines(a, {"$5 and 42"}), kNoFailure);
  EXPECT_EQ(testing::entries(a), (std::vector<Entry>{{"$", 3}, {"and", 0}}));
}

TEST(ProcessPiece, ChosenBracketStays) {
  WordPath a = testing::defaultWordPath();
  a.acceptTable['['] = kBeginOnly;
  ASSERT_EQ(testing::processLines(a, {"we [see] it ["}), kNoFailure);
  EXPECT_EQ(testing::alphabetical(a), (std::vector<std::string>{"[see", "it", "we"}));
}

// A line of 255 characters ending in "xyz abc": once a full piece whose
// last word was joined to the next line's first.
std::string fullPieceEndingAbc() {
  std::string piece = std::string(247, 'q') + " xyz abc";
  EXPECT_EQ(piece.size(), 255u);
  return piece;
}

TEST(ProcessLine, ALineOfAFullPieceKeepsItsLastWord) {
  for (const std::string next : {"def ghi", " def", "def.", "--x.  Y"}) {
    WordPath a = testing::defaultWordPath();
    ASSERT_EQ(testing::processLines(a, {fullPieceEndingAbc(), next}), kNoFailure);
    std::vector<std::string> words;
    for (const Entry& e : testing::entries(a)) words.push_back(e.first);
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[0], std::string(247, 'q'));
    EXPECT_EQ(words[1], "xyz");
    EXPECT_EQ(words[2], "abc") << next;
  }
}

TEST(ProcessLine, ALongLineIsOneTextWhateverItsPieces) {
  // The dashes, ellipses and marks of a line past 255 characters count
  // wherever they stand; a word has no length limit.
  const std::string a252(252, 'a');
  struct LongCase {
    std::string line;
    std::vector<std::string> alphabetical;
  };
  const std::vector<LongCase> cases = {
      {a252 + "--b", {a252, "b"}},
      {std::string(510, 'a') + "...b", {std::string(510, 'a'), "b"}},
      {std::string(255, 'a') + std::string(255, 'b') + "c d",
       {std::string(255, 'a') + std::string(255, 'b') + "c", "d"}},
  };
  for (const LongCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    ASSERT_EQ(testing::processLines(a, {c.line}), kNoFailure);
    EXPECT_EQ(testing::alphabetical(a), c.alphabetical);
  }
  std::string dogs;
  for (int i = 0; i < 60; ++i) dogs += "dog--";
  for (int i = 0; i < 60; ++i) dogs += "cat...";
  WordPath a = testing::defaultWordPath();
  ASSERT_EQ(testing::processLines(a, {dogs}), kNoFailure);
  EXPECT_EQ(testing::alphabetical(a), (std::vector<std::string>{"cat", "dog"}));
  EXPECT_EQ(a.wordTable.totalWords, 120u);
}

TEST(ProcessLine, ALineThatGaveNoWordLeavesTheStateUndecided) {
  // After a line whose tokens were all dropped, caseState is still 3: the
  // sentence starts of the next line see it.
  WordPath a = testing::defaultWordPath();
  ASSERT_EQ(testing::processLines(a, {std::string(250, '-') + " ,,"}), kNoFailure);
  EXPECT_EQ(a.extraction.caseState, kUndecidedWord);
  EXPECT_TRUE(a.extraction.firstWordPending);
  ASSERT_EQ(testing::processLines(a, {"def.  ghi jkl"}), kNoFailure);
  EXPECT_EQ(testing::entries(a), (std::vector<Entry>{{"ghi", 3}, {"def", 3}, {"jkl", 0}}));
}

TEST(ProcessLine, TableFullStopsTheLine) {
  WordPath a = testing::defaultWordPath();
  a.wordTable.tableCapacity = 2;
  EXPECT_EQ(testing::processLines(a, {"a b a c b a"}), kTableFull);
  EXPECT_EQ(a.wordTable.uniqueWords, 2);
  // "a", "b", "a" and the "c" that did not fit; nothing after it.
  EXPECT_EQ(a.wordTable.totalWords, 4u);
}

}  // namespace
}  // namespace lexomat
