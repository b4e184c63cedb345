#include "lexomat/words/word_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace lexomat {
namespace {

void recordAll(WordTable& t, const std::vector<std::string>& words) {
  for (const std::string& w : words)
    ASSERT_EQ(recordWord(t, w, kCommonWord), RecordResult::recorded) << w;
}

std::vector<std::string> inOrder(const WordTable& t) {
  std::vector<std::string> out;
  for (int p = 1; p <= t.uniqueWords; ++p) out.emplace_back(wordAt(t, p));
  return out;
}

std::vector<int> order(const WordTable& t) {
  return std::vector<int>(t.alphaOrder.begin() + 1, t.alphaOrder.begin() + 1 + t.uniqueWords);
}

TEST(WordTable, ComparisonByUnsignedCodeWithoutFolding) {
  struct OrderCase {
    std::vector<std::string> recorded;
    std::vector<std::string> sorted;
  };
  const std::vector<OrderCase> cases = {
      {{"apple", "USA"}, {"USA", "apple"}},
      {{"ant", "Zoo"}, {"Zoo", "ant"}},
      {{"9", "10"}, {"10", "9"}},
      {{"ab", "a"}, {"a", "ab"}},
      {{"usa", "USA"}, {"USA", "usa"}},                        // two entries, both kept
      {{"\xe9t\xe9", "zoo", "1"}, {"1", "zoo", "\xe9t\xe9"}},  // 233 after 'z'
  };
  for (const OrderCase& c : cases) {
    WordTable t;
    recordAll(t, c.recorded);
    EXPECT_EQ(inOrder(t), c.sorted);
  }
}

TEST(WordTable, PrefixKeyIsTheFirstEightCharactersBigEndFirst) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    std::string w(round % 11, ' ');
    for (char& c : w) c = static_cast<char>(rng() % 256);
    std::uint64_t want = 0;
    for (std::size_t i = 0; i < 8; ++i)
      want = want << 8 | (i < w.size() ? static_cast<unsigned char>(w[i]) : 0);
    ASSERT_EQ(prefixKey(w), want) << "length " << w.size();
  }
}

TEST(WordTable, EntriesStayPutAndOnlyTheOrderMoves) {
  WordTable t;
  recordAll(t, {"ant"});
  EXPECT_EQ(t.uniqueWords, 1);
  EXPECT_EQ(t.wordText[1], "ant");
  EXPECT_EQ(t.wordFreq[1], 1u);
  EXPECT_EQ(order(t), std::vector<int>{1});

  recordAll(t, {"bee", "cat", "bat"});
  EXPECT_EQ(t.wordText[4], "bat");
  EXPECT_EQ(order(t), (std::vector<int>{1, 4, 2, 3}));

  // Smaller than every word: position 1, every other position moves up.
  recordAll(t, {"aardvark"});
  EXPECT_EQ(order(t), (std::vector<int>{5, 1, 4, 2, 3}));

  // Equal to the first or the last word: counted, nothing inserted.
  recordAll(t, {"aardvark", "cat", "cat", "bee"});
  EXPECT_EQ(t.uniqueWords, 5);
  EXPECT_EQ(t.wordFreq[5], 2u);
  EXPECT_EQ(t.wordFreq[3], 3u);
  EXPECT_EQ(t.wordFreq[2], 2u);
  EXPECT_EQ(t.totalWords, 9u);
  EXPECT_EQ(order(t), (std::vector<int>{5, 1, 4, 2, 3}));
}

TEST(WordTable, BisectionRoundsTheMeanUp) {
  // Two words: one step with M = 2, whatever falls between goes to HI.
  WordTable t;
  recordAll(t, {"a", "c"});
  EXPECT_EQ(searchWord(t, "b", 1, 2).lo, 1);
  EXPECT_EQ(searchWord(t, "b", 1, 2).hi, 2);
  EXPECT_EQ(searchWord(t, "c", 1, 2).lo, 2);  // M = 2 and "c" is not below it
  recordAll(t, {"b"});
  EXPECT_EQ(inOrder(t), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(WordTable, NewEntriesTakeTheStateGiven) {
  WordTable t;
  ASSERT_EQ(recordWord(t, "paris", kUndecidedWord), RecordResult::recorded);
  ASSERT_EQ(recordWord(t, "smith", kProperWord), RecordResult::recorded);
  ASSERT_EQ(recordWord(t, "the", kCommonWord), RecordResult::recorded);
  EXPECT_EQ(t.wordCase[1], kUndecidedWord);
  EXPECT_EQ(t.wordCase[2], kProperWord);
  EXPECT_EQ(t.wordCase[3], kCommonWord);
  // A repeat merges its state into the entry's.
  ASSERT_EQ(recordWord(t, "paris", kProperWord), RecordResult::recorded);
  ASSERT_EQ(recordWord(t, "smith", kCommonWord), RecordResult::recorded);
  EXPECT_EQ(t.wordCase[1], kProperWord);
  EXPECT_EQ(t.wordCase[2], kCommonWord);
}

// Many random words, short ones to make repeats and prefixes common: the
// table agrees with an ordered map on order, frequencies and totals.
TEST(WordTable, AgreesWithAnOrderedMap) {
  std::mt19937 rng(12345);
  const std::string alphabet = "aAbB0z\x7f\xff";
  WordTable t;
  t.tableCapacity = 100000;
  std::map<std::string, std::uint64_t> expected;
  for (int i = 0; i < 20000; ++i) {
    std::string w(1 + rng() % 4, ' ');
    for (char& c : w) c = alphabet[rng() % alphabet.size()];
    ASSERT_EQ(recordWord(t, w, kCommonWord), RecordResult::recorded);
    ++expected[w];
  }
  ASSERT_EQ(t.uniqueWords, static_cast<int>(expected.size()));
  EXPECT_EQ(t.totalWords, 20000u);
  int p = 1;
  for (const auto& [word, freq] : expected) {
    ASSERT_EQ(wordAt(t, p), word) << "position " << p;
    EXPECT_EQ(t.wordFreq[t.alphaOrder[p]], freq) << word;
    ++p;
  }
}

// Distinct words that arrive out of alphabetical order: n's digits reversed.
std::string nthWord(int n) {
  const std::string digits = std::to_string(n);
  return "w" + std::string(digits.rbegin(), digits.rend());
}

TEST(WordTable, CapacityHoldsExactly) {
  WordTable t;
  for (int n = 0; n < kDefaultTableCapacity; ++n)
    ASSERT_EQ(recordWord(t, nthWord(n), kCommonWord), RecordResult::recorded);
  EXPECT_EQ(t.uniqueWords, 2900);
  // The 2901st different word is counted but not stored.
  EXPECT_EQ(recordWord(t, "zzz-new", kCommonWord), RecordResult::tableFull);
  EXPECT_EQ(t.uniqueWords, 2900);
  EXPECT_EQ(t.totalWords, 2901u);
  // Stored words are still counted normally.
  EXPECT_EQ(recordWord(t, nthWord(17), kCommonWord), RecordResult::recorded);
  EXPECT_EQ(t.totalWords, 2902u);
  for (int p = 1; p < t.uniqueWords; ++p) ASSERT_LT(wordAt(t, p), wordAt(t, p + 1));
}

TEST(WordTable, TalliesPastSixteenBits) {
  WordTable t;
  for (int i = 0; i < 40000; ++i) recordWord(t, i % 2 ? "odd" : "even", 0);
  EXPECT_EQ(t.totalWords, 40000u);
  EXPECT_EQ(t.wordFreq[1], 20000u);
  // Far past 32 bits as well.
  t.wordFreq[1] = t.totalWords = (std::uint64_t{1} << 40);
  recordWord(t, "even", 0);
  EXPECT_EQ(t.wordFreq[1], (std::uint64_t{1} << 40) + 1);
  EXPECT_EQ(t.totalWords, (std::uint64_t{1} << 40) + 1);
}

}  // namespace
}  // namespace lexomat
