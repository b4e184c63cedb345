#include "lexomat/words/case_treatment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lexomat/words/recapitalise.h"
#include "word_fixture.h"

namespace lexomat {
namespace {

struct NormaliseCase {
  int caseBefore;
  std::string word;
  std::string stored;
  int recorded;
  int caseAfter;
};

TEST(NormaliseWord, StoredFormAndStates) {
  const std::vector<NormaliseCase> cases = {
      // All capitals: only the second character decides; caseState stays.
      {0, "NASA", "NASA", 0, 0},
      {3, "NASA", "NASA", 0, 3},
      {1, "NAsa", "NAsa", 0, 1},
      {1, "iPod", "iPod", 0, 1},
      // Inside a sentence the word's own first letter decides.
      {0, "McDonald", "mcDonald", 1, 1},
      {0, "Smith", "smith", 1, 1},
      {1, "smith", "smith", 0, 0},
      {0, "I", "i", 1, 1},
      {0, "Nasa", "nasa", 1, 1},
      // Undecided stays undecided, whatever the word looks like.
      {3, "The", "the", 3, 3},
      {3, "the", "the", 3, 3},
      // No letter first: stored unchanged.
      {0, "1984", "1984", 0, 0},
      {3, "$5", "$5", 3, 3},
      {1, "[see", "[see", 0, 0},
      {0, "\xc9t\xe9", "\xc9t\xe9", 0, 0},  // only A-Z are capitals
  };
  for (const NormaliseCase& c : cases) {
    CaseState caseState = static_cast<CaseState>(c.caseBefore);
    std::string word = c.word;
    const CaseState recorded = normaliseWord(caseState, word);
    EXPECT_EQ(word, c.stored) << c.word;
    EXPECT_EQ(recorded, c.recorded) << c.word;
    EXPECT_EQ(caseState, c.caseAfter) << c.word;
  }
}

TEST(MergeCase, FullTable) {
  // Rows: stored wordCase 0, 1, 3; columns: new state 0, 1, 3. An undecided
  // word seen in lower case inside a sentence is common (stored 3, new 0).
  const int states[3] = {0, 1, 3};
  const int expected[3][3] = {{0, 0, 0}, {0, 1, 1}, {0, 1, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(mergeCase(static_cast<CaseState>(states[r]), static_cast<CaseState>(states[c])),
                expected[r][c])
          << "stored " << states[r] << " new " << states[c];
}

// The state a word ends with after a sequence of occurrences, the first one
// creating the entry as the word table does.
CaseState mergedState(const std::vector<int>& occurrences) {
  CaseState s = static_cast<CaseState>(occurrences.front());
  for (std::size_t i = 1; i < occurrences.size(); ++i)
    s = mergeCase(s, static_cast<CaseState>(occurrences[i]));
  return s;
}

TEST(MergeCase, SequencesOfOccurrences) {
  struct Sequence {
    std::vector<int> states;
    int result;
  };
  const std::vector<Sequence> cases = {
      {{3, 0, 1}, 0},  // lower case inside a sentence after a sentence start
      {{3, 1, 0}, 0}, {{0, 1}, 0}, {{1, 0}, 0},    {{3, 3}, 3},
      {{3, 1}, 1},    {{1, 3}, 1}, {{3, 1, 3}, 1}, {{3, 0, 3}, 0},
  };
  for (const Sequence& c : cases) {
    std::string name;
    for (int s : c.states) name += std::to_string(s) + " ";
    EXPECT_EQ(mergedState(c.states), c.result) << name;
  }
}

TEST(MergeCase, OrderOfOccurrencesDoesNotMatter) {
  // Every sequence of up to four occurrences, against every reordering.
  const int states[3] = {0, 1, 3};
  for (int length = 1; length <= 4; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 3;
    for (int code = 0; code < combinations; ++code) {
      std::vector<int> seq;
      for (int i = 0, rest = code; i < length; ++i, rest /= 3) seq.push_back(states[rest % 3]);
      std::vector<int> sorted = seq;
      std::sort(sorted.begin(), sorted.end());
      const CaseState expected = mergedState(sorted);
      do {
        EXPECT_EQ(mergedState(sorted), expected);
      } while (std::next_permutation(sorted.begin(), sorted.end()));
      EXPECT_EQ(mergedState(seq), expected);
    }
  }
}

// How whole documents are listed once the results put proper words' capitals
// back. Each line is one piece, so its first word is undecided; "we" opens
// lines to keep the words under test inside a sentence.
struct ListingCase {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> listed;  // alphabetical, as the listing shows
};

TEST(CaseTreatment, DocumentsAsListed) {
  const std::vector<ListingCase> cases = {
      {"sentence starts and inside",
       {"The cat sat.  The end", "we saw the cat"},
       {"cat", "end", "sat", "saw", "the", "we"}},
      {"proper inside sentences", {"we met Smith and Smith"}, {"and", "met", "Smith", "we"}},
      {"proper then common", {"we met Smith", "we met smith"}, {"met", "smith", "we"}},
      {"undecided then capitalised inside",
       {"It ended.  The end", "we saw The end"},
       {"end", "ended", "it", "saw", "The", "we"}},
      {"common first, capitalised later",
       {"we saw the cat", "we saw The cat"},
       {"cat", "saw", "the", "we"}},
      {"I inside a sentence", {"we and I"}, {"and", "I", "we"}},
      {"all capitals kept, Nasa separate",
       {"we saw NASA and Nasa"},
       {"NASA", "and", "Nasa", "saw", "we"}},
      {"McDonald", {"we met McDonald"}, {"McDonald", "met", "we"}},
      {"first word of a line undecided",
       {"Paris is big", "we like it"},
       {"big", "is", "it", "like", "paris", "we"}},
      {"... unless capitalised elsewhere",
       {"Paris is big", "we like Paris"},
       {"big", "is", "like", "Paris", "we"}},
      // Seen in lower case inside a sentence, a word is common, whichever
      // occurrence came first.
      {"undecided, common, capitalised", {"bash x", "x bash", "x Bash"}, {"bash", "x"}},
      {"undecided, capitalised, common", {"bash x", "x Bash", "x bash"}, {"bash", "x"}},
      {"lower-case sentence start, then capitalised", {"x the.  The", "x The"}, {"the", "x"}},
      {"undecided twice stays lower case", {"The end", "The cat"}, {"cat", "end", "the"}},
  };
  for (const ListingCase& c : cases) {
    WordPath a = testing::defaultWordPath();
    ASSERT_EQ(testing::processLines(a, c.pieces), kNoFailure) << c.name;
    recapitalise(a.wordTable);
    std::vector<std::string> listed;
    for (int p = 1; p <= a.wordTable.uniqueWords; ++p) listed.emplace_back(wordAt(a.wordTable, p));
    // The capitalised form keeps the alphabetical place of the stored one.
    EXPECT_EQ(listed, c.listed) << c.name;
  }
}

TEST(CaseTreatment, LowerCaseSentenceStartTakesTheRunningState) {
  // caseState is 0 when the mark is reached: "so" is common.
  WordPath a = testing::defaultWordPath();
  ASSERT_EQ(testing::processLines(a, {"It ended.  so it goes"}), kNoFailure);
  EXPECT_EQ(testing::entries(a)[0], testing::Entry("so", 0));

  // An earlier capitalised sentence start in the piece left caseState at 3.
  WordPath b = testing::defaultWordPath();
  ASSERT_EQ(testing::processLines(b, {"It ended.  The end.  so it goes"}), kNoFailure);
  EXPECT_EQ(testing::entries(b)[0], testing::Entry("the", 3));
  EXPECT_EQ(testing::entries(b)[1], testing::Entry("so", 3));
}

}  // namespace
}  // namespace lexomat
