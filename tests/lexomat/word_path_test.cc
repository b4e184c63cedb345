#include "lexomat/words/word_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "word_fixture.h"

namespace lexomat {
namespace {

using namespace std::string_literals;
using testing::analyseBytes;

TEST(WordPath, EmptyDocumentGivesNoPieceAndNoWord) {
  WordPath a = testing::defaultWordPath();
  const testing::DocumentRun run = analyseBytes(a, "");
  EXPECT_EQ(run.code, kInputPastEnd);
  EXPECT_EQ(run.pieces, 0);
  EXPECT_EQ(a.wordTable.totalWords, 0u);
  EXPECT_EQ(a.wordTable.uniqueWords, 0);
}

TEST(WordPath, OneDotPerPieceEmptyOnesIncluded) {
  struct DotCase {
    std::string bytes;
    int pieces;
    std::uint64_t words;
  };
  // A piece holds at most 255 characters: 600 give 255 + 255 + 90, three pieces but one word,
  // while exactly 255 leave an empty second piece. Byte 0x1A ends the document, so "c d" is not
  // read; the literal is split there because the c would otherwise count as another hex digit.
  const std::vector<DotCase> cases = {
      {"one\n\nthree\n", 3, 2},
      {std::string(600, 'a') + "\n", 3, 1},
      {std::string(255, 'a') + "\n", 2, 1},
      {"no line end", 1, 3},
      {"a b\x1a"
       "c d\n",
       1, 2},
  };
  for (const DotCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    const testing::DocumentRun run = analyseBytes(a, c.bytes);
    EXPECT_EQ(run.code, kInputPastEnd);
    EXPECT_EQ(run.pieces, c.pieces) << c.bytes.substr(0, 20);
    EXPECT_EQ(a.wordTable.totalWords, c.words) << c.bytes.substr(0, 20);
  }
}

TEST(WordPath, ALastLineOfAFullPieceGivesItsLastWord) {
  // A last line of exactly 255 characters with no line end.
  const std::string line = std::string(250, 'q') + " tail";
  WordPath a = testing::defaultWordPath();
  const testing::DocumentRun run = analyseBytes(a, line);
  EXPECT_EQ(run.code, kInputPastEnd);
  EXPECT_EQ(run.pieces, 1);
  EXPECT_EQ(testing::alphabetical(a), (std::vector<std::string>{std::string(250, 'q'), "tail"}));
}

TEST(WordPath, ALineOfAFullPieceIsNotJoinedToTheNextLine) {
  // Its empty piece after the 255 characters still has its dot, and so has
  // the empty line; no word runs on into the next line.
  const std::string line = std::string(250, 'q') + " abcd";
  WordPath a = testing::defaultWordPath();
  const testing::DocumentRun run = analyseBytes(a, line + "\n\nefg hij\n");
  EXPECT_EQ(run.pieces, 4);
  EXPECT_EQ(testing::alphabetical(a),
            (std::vector<std::string>{"abcd", "efg", "hij", std::string(250, 'q')}));
}

TEST(WordPath, BinaryDocumentNeverBreaksTheTable) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i == 26 ? 'Z' : i);
  bytes = "ab\0cd \xe9t\xe9 x"s + bytes + bytes + "\n\x1a after";
  WordPath a = testing::defaultWordPath();
  EXPECT_EQ(analyseBytes(a, bytes).code, kInputPastEnd);
  const WordTable& t = a.wordTable;
  std::uint64_t sum = 0;
  for (int p = 1; p <= t.uniqueWords; ++p) {
    const std::string_view w = wordAt(t, p);
    ASSERT_FALSE(w.empty());
    EXPECT_NE(a.acceptTable[static_cast<unsigned char>(w.front())], 0);
    if (p > 1) {
      EXPECT_LT(wordAt(t, p - 1), w);
    }
    sum += t.wordFreq[t.alphaOrder[p]];
  }
  EXPECT_EQ(sum, t.totalWords);
  const std::vector<std::string> words = testing::alphabetical(a);
  // The NUL inside took no room.
  EXPECT_EQ(std::count(words.begin(), words.end(), "abcd"), 1);
  EXPECT_EQ(std::count(words.begin(), words.end(), "after"), 0);
}

TEST(WordPath, TenMebibyteWord) {
  const std::string word(10 << 20, 'w');
  WordPath a = testing::defaultWordPath();
  // Each copy spans 41,120 full pieces and one of 160 characters; the line end finishes the first,
  // the end of the document the second.
  const testing::DocumentRun run = analyseBytes(a, word + "\n" + word);
  EXPECT_EQ(run.code, kInputPastEnd);
  ASSERT_EQ(a.wordTable.uniqueWords, 1);
  EXPECT_EQ(a.wordTable.wordText[1].size(), word.size());
  EXPECT_EQ(a.wordTable.wordFreq[1], 2u);
}

TEST(WordPath, FullTableEndsTheReadingAtOnce) {
  std::string doc;
  // w0 becomes entry 1 and w1 entry 2; w2900 is the 2901st distinct word, one more than the
  // default capacity.
  for (int n = 0; n < 2901; ++n) doc += "w" + std::to_string(n) + " ";
  doc += "\nw1 w2 w3\n";
  WordPath a = testing::defaultWordPath();
  EXPECT_EQ(analyseBytes(a, doc).code, kTableFull);
  EXPECT_EQ(a.wordTable.uniqueWords, 2900);
  EXPECT_EQ(a.wordTable.totalWords, 2901u);
  // The line after the word that found no room is never read.
  EXPECT_EQ(a.wordTable.wordFreq[2], 1u);  // "w1"
}

TEST(WordPath, HeldBackWordThatFindsNoRoomIsAProblem) {
  WordPath a = testing::defaultWordPath();
  a.wordTable.tableCapacity = 1;
  const std::string line = std::string(250, 'q') + " tail";
  // The first word takes the only entry; "tail" is recorded only at the end of the document, where
  // kTableFull must replace the usual kInputPastEnd.
  EXPECT_EQ(analyseBytes(a, line).code, kTableFull);
  EXPECT_EQ(a.wordTable.totalWords, 2u);
}

}  // namespace
}  // namespace lexomat
