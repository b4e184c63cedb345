// The orders of a table's words: the alphabetical order is the table's own,
// the frequency order puts the most frequent first and keeps equal
// frequencies in alphabetical order, on bisection and hashed tables alike.
#include "lexomat/words/word_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frequency_spreads.h"
#include "lexomat/words/table_capacity.h"
#include "lexomat/words/word_table.h"

namespace lexomat {
namespace {

// Each word recorded as often as it says, in the order given.
WordTable tableOf(const std::vector<std::pair<std::string, int>>& counts, TableSearch search) {
  WordTable t;
  t.search = search;
  applyCapacity(t, 0);
  for (const auto& [word, n] : counts)
    for (int i = 0; i < n; ++i) recordWord(t, word, kCommonWord);
  putInOrder(t);
  return t;
}

std::vector<std::string> words(const WordTable& t, WordOrder order) {
  std::vector<std::string> out;
  for (int e : entriesInOrder(t, order)) out.emplace_back(t.wordText[static_cast<std::size_t>(e)]);
  return out;
}

TEST(WordOrder, SmallTablesInEitherOrder) {
  struct OrderCase {
    const char* name;
    std::vector<std::pair<std::string, int>> counts;  // recorded in this order
    std::vector<std::string> alphabetical;
    std::vector<std::string> frequency;
  };
  const std::vector<OrderCase> cases = {
      {"empty table", {}, {}, {}},
      {"one word", {{"word", 3}}, {"word"}, {"word"}},
      {"distinct frequencies",
       {{"cat", 1}, {"ant", 3}, {"bee", 2}},
       {"ant", "bee", "cat"},
       {"ant", "bee", "cat"}},
      {"reverse of the alphabet",
       {{"ant", 1}, {"bee", 2}, {"cat", 3}},
       {"ant", "bee", "cat"},
       {"cat", "bee", "ant"}},
      // Recorded out of order: ties follow the alphabet, not first occurrence.
      {"ties alphabetical",
       {{"zoo", 2}, {"moo", 2}, {"ant", 1}, {"boo", 2}, {"Zed", 1}},
       {"Zed", "ant", "boo", "moo", "zoo"},
       {"boo", "moo", "zoo", "Zed", "ant"}},
      {"byte order of ties",
       {{"\xe9t\xe9", 4}, {"usa", 4}, {"USA", 4}, {"10", 9}, {"9", 4}},
       {"10", "9", "USA", "usa", "\xe9t\xe9"},
       {"10", "9", "USA", "usa", "\xe9t\xe9"}},
  };
  for (const TableSearch search : {TableSearch::bisection, TableSearch::hashed}) {
    for (const OrderCase& c : cases) {
      const WordTable t = tableOf(c.counts, search);
      const char* how = search == TableSearch::hashed ? "hashed" : "bisection";
      EXPECT_EQ(words(t, WordOrder::alphabetical), c.alphabetical) << c.name << ", " << how;
      EXPECT_EQ(words(t, WordOrder::frequency), c.frequency) << c.name << ", " << how;
    }
  }
}

// Frequencies above 32 bits are neither cut nor mixed up byte by byte, and
// keep their ties alphabetical.
TEST(WordOrder, FrequenciesBeyondThirtyTwoBits) {
  WordTable t = tableOf({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}}, TableSearch::bisection);
  t.wordFreq[1] = (std::uint64_t{1} << 32) + 1;  // "a"
  t.wordFreq[2] = std::uint64_t{1} << 33;        // "b"
  t.wordFreq[3] = 2;                             // "c": what "a" would be cut to
  t.wordFreq[4] = std::uint64_t{1} << 33;        // "d": the tie of "b"
  t.wordFreq[5] = (std::uint64_t{1} << 40) + 2;  // "e": a byte no other has
  EXPECT_EQ(words(t, WordOrder::frequency), (std::vector<std::string>{"e", "b", "d", "a", "c"}));
}

// The frequency order against std::stable_sort of the alphabetical order by
// falling frequency (the order-memory binary runs these through the way
// made without room).
TEST(WordOrder, FrequencyOrderIsAStableSortOfTheAlphabet) {
  std::mt19937_64 rng(23);
  for (const FrequencySpread& s : frequencySpreads()) {
    std::vector<int> want;
    const WordTable t = spreadTable(s, rng, &want);
    EXPECT_EQ(entriesInOrder(t, WordOrder::frequency), want) << s.name;
  }
}

// A large hashed table: every entry once, frequencies never rising, and the
// entries of one frequency in alphabetical order.
TEST(WordOrder, LargeTableIsAPermutationInFrequencyThenAlphabet) {
  std::mt19937 rng(24);
  WordTable t;
  t.search = TableSearch::hashed;
  applyCapacity(t, 0);
  for (int i = 0; i < 400000; ++i) {
    // Skewed counts, so that most frequencies are shared by many words.
    const unsigned word = rng() % 60000;
    const unsigned repeat = word % 7 == 0 ? 3 : 1;
    for (unsigned r = 0; r < repeat; ++r) recordWord(t, "w" + std::to_string(word), kCommonWord);
  }
  putInOrder(t);
  std::vector<int> position(static_cast<std::size_t>(t.uniqueWords) + 1, 0);
  for (int p = 1; p <= t.uniqueWords; ++p) position[static_cast<std::size_t>(t.alphaOrder[p])] = p;

  const std::vector<int> byFrequency = entriesInOrder(t, WordOrder::frequency);
  ASSERT_EQ(byFrequency.size(), static_cast<std::size_t>(t.uniqueWords));
  std::vector<bool> seen(static_cast<std::size_t>(t.uniqueWords) + 1, false);
  for (std::size_t i = 0; i < byFrequency.size(); ++i) {
    const auto e = static_cast<std::size_t>(byFrequency[i]);
    ASSERT_TRUE(e >= 1 && e <= static_cast<std::size_t>(t.uniqueWords)) << i;
    ASSERT_FALSE(seen[e]) << "entry " << e << " twice";
    seen[e] = true;
    if (i == 0) continue;
    const auto before = static_cast<std::size_t>(byFrequency[i - 1]);
    ASSERT_GE(t.wordFreq[before], t.wordFreq[e]) << i;
    if (t.wordFreq[before] == t.wordFreq[e]) {
      ASSERT_LT(position[before], position[e]) << i;
    }
  }
  EXPECT_NE(t.wordFreq[static_cast<std::size_t>(byFrequency.front())],
            t.wordFreq[static_cast<std::size_t>(byFrequency.back())]);

  const std::vector<int> alphabetical = entriesInOrder(t, WordOrder::alphabetical);
  EXPECT_TRUE(std::equal(alphabetical.begin(), alphabetical.end(), t.alphaOrder.begin() + 1));
}

}  // namespace
}  // namespace lexomat
