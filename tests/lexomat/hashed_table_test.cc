// The hashed word table against the bisection table: with the same capacity
// they must give the same entries, frequencies, case states and order, and
// stop at the same word when full, on any document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexomat/words/word_table.h"
#include "random_document.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

// Everything a reader of the table can see, after putInOrder.
void expectSameTable(const WordTable& hashed, const WordTable& bisection,
                     const std::string& label) {
  ASSERT_EQ(hashed.uniqueWords, bisection.uniqueWords) << label;
  EXPECT_EQ(hashed.totalWords, bisection.totalWords) << label;
  for (int k = 1; k <= bisection.uniqueWords; ++k) {
    ASSERT_EQ(hashed.wordText[k], bisection.wordText[k]) << label << ", entry " << k;
    EXPECT_EQ(hashed.wordFreq[k], bisection.wordFreq[k]) << label << ", " << bisection.wordText[k];
    EXPECT_EQ(+hashed.wordCase[k], +bisection.wordCase[k])
        << label << ", " << bisection.wordText[k];
  }
  for (int p = 1; p <= bisection.uniqueWords; ++p) {
    ASSERT_EQ(hashed.alphaOrder[p], bisection.alphaOrder[p]) << label << ", position " << p;
    EXPECT_EQ(hashed.alphaPrefix[p], bisection.alphaPrefix[p]) << label << ", position " << p;
  }
}

TEST(HashedTable, WholeDocumentsGiveTheBisectionTablesResults) {
  struct Run {
    int capacity;
    testing::DocumentShape shape;
    FailureCode end;
  };
  const std::vector<Run> runs = {
      {2900, {}, kInputPastEnd},
      {2900, {300, 3000, 10, 8, true}, kInputPastEnd},  // odd bytes
      {40, {300, 3000, 10, 8, true}, kTableFull},
      {1, {50, 200, 6, 8, false}, kTableFull},         // at the second word
      {2500, {6000, 20000, 12, 4, true}, kTableFull},  // the index grown
      {20000, {6000, 20000, 12, 4, false}, kInputPastEnd},
  };
  std::mt19937 rng(20261222);
  int seen = 0;
  for (const Run& run : runs) {
    for (int round = 0; round < 3; ++round, ++seen) {
      const std::string doc = testing::randomDocument(rng, run.shape);
      const bool digits = rng() % 2 == 0;
      WordPath bisection = testing::defaultWordPath(!digits);
      WordPath hashed = testing::defaultWordPath(!digits);
      bisection.wordTable.tableCapacity = hashed.wordTable.tableCapacity = run.capacity;
      hashed.wordTable.search = TableSearch::hashed;
      const FailureCode a = testing::analyseBytes(bisection, doc).code;
      const FailureCode b = testing::analyseBytes(hashed, doc).code;
      putInOrder(hashed.wordTable);
      putInOrder(bisection.wordTable);  // does nothing to a bisection table
      const std::string label =
          "capacity " + std::to_string(run.capacity) + ", document " + std::to_string(seen);
      EXPECT_EQ(a, run.end) << label;
      EXPECT_EQ(b, run.end) << label;
      expectSameTable(hashed.wordTable, bisection.wordTable, label);
    }
  }
}

// Words an index could take for one another: alike in their first eight or
// sixteen characters and in length, or differing only by NULs at their end
// (they have the same prefix keys), or past 255 characters and differing
// only at the end.
std::vector<std::string> lookalikeWords(std::mt19937& rng) {
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) {
    std::string base(1 + rng() % 5, 'a');
    for (char& c : base) c = static_cast<char>('a' + rng() % 26);
    for (const std::size_t nuls : {0, 1, 2, 9}) words.push_back(base + std::string(nuls, '\0'));
  }
  for (const std::string stem : {"abcdefgh", "abcdefghijklmnop", "abcdefghijklmno"})
    for (int c = 1; c < 256; ++c) words.push_back(stem + static_cast<char>(c));
  for (int c = 'a'; c <= 'z'; ++c) words.push_back(std::string(300, 'x') + static_cast<char>(c));
  return words;
}

// Word by word, with the case states in every order and recording going on
// after the table is full: the two searches answer every call alike.
TEST(HashedTable, EveryRecordingAnswersAsBisectionDoes) {
  std::mt19937 rng(7);
  const std::vector<std::string> words = lookalikeWords(rng);
  const CaseState states[] = {kCommonWord, kProperWord, kUndecidedWord};
  for (const int capacity : {3, 100, 1500, 4000}) {
    WordTable bisection;
    WordTable hashed;
    bisection.tableCapacity = hashed.tableCapacity = capacity;
    hashed.search = TableSearch::hashed;
    for (int i = 0; i < 12000; ++i) {
      const std::string& w = words[rng() % words.size()];
      const CaseState s = states[rng() % 3];
      ASSERT_EQ(recordWord(hashed, w, s), recordWord(bisection, w, s))
          << "capacity " << capacity << ", word " << i;
    }
    putInOrder(hashed);
    expectSameTable(hashed, bisection, "capacity " + std::to_string(capacity));
  }
}

// putInOrder gives the index back: words counted after it, known ones and
// new ones, and a table added to another, find it made again.
TEST(HashedTable, WordsAfterPutInOrderFindTheIndexMadeAgain) {
  std::mt19937 rng(11);
  const std::vector<std::string> words = lookalikeWords(rng);
  const CaseState states[] = {kCommonWord, kProperWord, kUndecidedWord};
  WordTable bisection;
  WordTable hashed;
  bisection.tableCapacity = hashed.tableCapacity = 1 << 20;
  hashed.search = TableSearch::hashed;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4000; ++i) {
      const std::string& w = words[rng() % (words.size() / 3 * (round + 1))];
      const CaseState s = states[rng() % 3];
      ASSERT_EQ(recordWord(hashed, w, s), recordWord(bisection, w, s)) << "round " << round;
    }
    putInOrder(hashed);
    ASSERT_TRUE(hashed.index.slots.empty()) << "the index given back";
    expectSameTable(hashed, bisection, "round " + std::to_string(round));
  }
  // Added to another table, and another added to it.
  WordTable sum;
  sum.search = TableSearch::hashed;
  sum.tableCapacity = 1 << 20;
  addTable(sum, hashed);
  addTable(hashed, bisection);
  putInOrder(sum);
  putInOrder(hashed);
  ASSERT_EQ(sum.uniqueWords, bisection.uniqueWords);
  ASSERT_EQ(hashed.uniqueWords, bisection.uniqueWords);
  EXPECT_EQ(hashed.totalWords, 2 * bisection.totalWords);
  for (int p = 1; p <= bisection.uniqueWords; ++p) {
    ASSERT_EQ(wordAt(sum, p), wordAt(bisection, p)) << "position " << p;
    ASSERT_EQ(wordAt(hashed, p), wordAt(bisection, p)) << "position " << p;
    EXPECT_EQ(sum.wordFreq[sum.alphaOrder[p]], bisection.wordFreq[bisection.alphaOrder[p]]);
    EXPECT_EQ(hashed.wordFreq[hashed.alphaOrder[p]],
              2 * bisection.wordFreq[bisection.alphaOrder[p]]);
  }
}

TEST(HashedTable, OrderIsStrictByteOrderAtAnySize) {
  // Words alike in their first eight or sixteen characters, a capital and a
  // lower-case form, a byte above 127, and a prefix before its longer word.
  const std::vector<std::string> arrival = {"zebra",
                                            "abcdefghZ",
                                            "abcdefgh",
                                            "USA",
                                            "usa",
                                            "\xe9t\xe9",
                                            "abcdefghijklmnopq",
                                            "abcdefghijklmnop",
                                            "abcdefghijklmnoP",
                                            "10",
                                            "9",
                                            "a",
                                            "ab",
                                            "abcdefghA"};
  WordTable t;
  t.search = TableSearch::hashed;
  t.tableCapacity = 1 << 30;
  for (const std::string& w : arrival)
    ASSERT_EQ(recordWord(t, w, kCommonWord), RecordResult::recorded);
  putInOrder(t);
  std::vector<std::string> sorted;
  for (int p = 1; p <= t.uniqueWords; ++p) sorted.emplace_back(wordAt(t, p));
  EXPECT_EQ(sorted, (std::vector<std::string>{"10", "9", "USA", "a", "ab", "abcdefgh", "abcdefghA",
                                              "abcdefghZ", "abcdefghijklmnoP", "abcdefghijklmnop",
                                              "abcdefghijklmnopq", "usa", "zebra", "\xe9t\xe9"}));
  // Entries stay where they arrived.
  EXPECT_EQ(t.wordText[1], "zebra");
  EXPECT_EQ(t.wordText[14], "abcdefghA");
}

}  // namespace
}  // namespace lexomat
