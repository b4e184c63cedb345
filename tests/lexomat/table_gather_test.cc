// Tables counted apart and gathered by several threads at once against the
// same tables added up one by one: the same entries, tallies and totals in
// the same order, and a table that goes on working afterwards (its index
// finds every word, a further document adds to it).
#include "lexomat/words/table_gather.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "random_document.h"
#include "table_listing.h"

namespace lexomat {
namespace {

using testing::listingOf;

// Different words of every awkward kind for the order: long ones sharing
// their first sixteen characters, ones sharing their first eight, bytes
// above 127, a tab, one-character words.
std::vector<std::string> differentWords(std::mt19937& rng, std::size_t count) {
  static const std::vector<std::string> heads = {"",         "",          "",  "sharedbeginning",
                                                 "eightchr", "\xe9t\xe9", "Z", "a\t"};
  std::set<std::string> words;
  while (words.size() < count) {
    std::string w = heads[rng() % heads.size()];
    const std::size_t n = 1 + rng() % (rng() % 9 == 0 ? 40 : 9);
    for (std::size_t i = 0; i < n; ++i) w.push_back(static_cast<char>('a' + rng() % 26));
    words.insert(w);
  }
  std::vector<std::string> shuffled(words.begin(), words.end());
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  return shuffled;
}

// The words dealt out to `parts` hashed tables of one seed, each word to
// one of them, counted a few times with mixed case states.
std::vector<std::unique_ptr<WordTable>> dealtTables(std::mt19937& rng,
                                                    const std::vector<std::string>& words,
                                                    std::size_t parts) {
  std::vector<std::unique_ptr<WordTable>> tables;
  const std::uint64_t seed = rng();
  for (std::size_t i = 0; i < parts; ++i) {
    auto t = std::make_unique<WordTable>();
    t->search = TableSearch::hashed;
    t->tableCapacity = INT_MAX;
    seedIndex(t->index, seed);
    tables.push_back(std::move(t));
  }
  static const CaseState states[] = {kCommonWord, kProperWord, kUndecidedWord};
  for (const std::string& w : words) {
    WordTable& t = *tables[rng() % parts];
    for (std::size_t k = 1 + rng() % 4; k > 0; --k) recordWord(t, w, states[rng() % 3]);
  }
  return tables;
}

struct GatherCase {
  const char* name;
  std::size_t words;
  std::size_t parts;
  int threads;
  std::size_t sortApartFrom = kSortApartFrom;
};

// One table of cases through every check below.
void checkGathering(const GatherCase& c) {
  SCOPED_TRACE(c.name);
  std::mt19937 rng(static_cast<unsigned>(c.words * 31 + c.parts));
  const std::vector<std::string> words = differentWords(rng, c.words);
  auto tables = dealtTables(rng, words, c.parts);

  WordTable added;
  added.search = TableSearch::hashed;
  added.tableCapacity = INT_MAX;
  for (const auto& t : tables) addTable(added, *t);
  const testing::TableListing expected = listingOf(kInputPastEnd, added);

  std::vector<WordTable*> parts;
  for (const auto& t : tables) parts.push_back(t.get());
  WordTable gathered;
  gatherTables(parts, gathered, c.threads, c.sortApartFrom);
  for (const WordTable* t : parts) EXPECT_EQ(t->uniqueWords, 0);

  // In alphabetical order as gathered, before putInOrder has run; the
  // index, made when it is needed, finds each word at its entry.
  EXPECT_TRUE(gathered.index.slots.empty());
  readyIndex(gathered);
  for (int p = 1; p <= gathered.uniqueWords; ++p) {
    if (p > 1) {
      ASSERT_LT(gathered.wordText[p - 1], gathered.wordText[p]) << "at " << p;
    }
    // The index finds the word at its entry, with its tallies.
    const std::string_view w = gathered.wordText[p];
    const IndexSlot* slot =
        findSlot(gathered.index, gathered.wordText, w, hashWord(gathered.index, w));
    ASSERT_NE(slot, nullptr) << w;
    ASSERT_EQ(slotEntry(*slot, gathered.wordText), static_cast<std::uint32_t>(p));
    ASSERT_EQ(slotFrequency(gathered, *slot), gathered.wordFreq[p]);
    ASSERT_EQ(slot->wordCase, gathered.wordCase[p]);
  }
  EXPECT_EQ(gathered.index.used, words.size());
  EXPECT_EQ(listingOf(kInputPastEnd, gathered), expected);

  // It goes on as any table: a known word counted again, a new one added.
  if (!words.empty()) {
    recordWord(gathered, words[0], kCommonWord);
    recordWord(added, words[0], kCommonWord);
  }
  recordWord(gathered, "nowhere-before", kProperWord);
  recordWord(added, "nowhere-before", kProperWord);
  EXPECT_EQ(listingOf(kInputPastEnd, gathered), listingOf(kInputPastEnd, added));
}

TEST(GatherTables, GiveTheTableOfAddingThemUpInAlphabeticalEntries) {
  const GatherCase cases[] = {
      {"nothing", 0, 3, 4},
      {"one word", 1, 1, 1},
      {"few words, many parts", 1000, 64, 8},
      {"few words sorted apart", 200, 7, 4, 1},
      // From here on the threads sort apart.
      {"many words, one thread", 40000, 64, 1},
      {"many words, three threads", 40000, 64, 3},
      {"many words, few parts", 70000, 5, 15},
  };
  for (const GatherCase& c : cases) checkGathering(c);
}

// Words that all share their first eight characters fall into one bucket
// of the sort, which must still order them by the rest.
TEST(GatherTablesOrder, WordsOfOneBeginningAreOrderedByTheRest) {
  std::mt19937 rng(5);
  std::vector<std::string> words;
  for (int i = 0; i < 50000; ++i) words.push_back("eightchr" + std::to_string(rng()));
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  auto tables = dealtTables(rng, words, 16);
  std::vector<WordTable*> parts;
  for (const auto& t : tables) parts.push_back(t.get());
  WordTable gathered;
  gatherTables(parts, gathered, 6);
  ASSERT_EQ(gathered.uniqueWords, static_cast<int>(words.size()));
  for (int p = 1; p <= gathered.uniqueWords; ++p)
    ASSERT_EQ(gathered.wordText[p], words[static_cast<std::size_t>(p - 1)]) << "at " << p;
}

}  // namespace
}  // namespace lexomat
