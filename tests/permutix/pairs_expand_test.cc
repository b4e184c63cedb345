// The pairs filter's expansion of marks, on its own: which searches and
// replacements it takes, and what it gives out for whole groups against the
// plain reference, from any position an earlier match left it at, with
// matches that run on past its last group.
#include "permutix/pairs_expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hidden_cpu_features.h"
#include "permutix_reference.h"

namespace {

using namespace permutix;

bool expansionHere() {
  const std::string_view searches[] = {"a"}, replaces[] = {"b"};
  return prepareMarkExpansion(searches, replaces).usable;
}

struct ChoiceCase {
  const char* what;
  std::vector<std::string_view> searches;
  std::vector<std::string_view> replaces;
  bool usable;
  size_t width;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.what; }

const std::string_view kNine = "123456789";

const ChoiceCase kChoiceCases[] = {
    {"the benchmark's words",
     {"the", "and", "you", "of", "to", "in", "is", "a"},
     {"one", "plus", "thee", "off", "unto", "into", "was", "an"},
     true,
     2},
    {"a swap", {"cat", "dog"}, {"dog", "cat"}, true, 1},
    {"deletions", {"\r\n", "\f"}, {"", ""}, true, 1},
    {"three times a byte takes four", {"a"}, {"abc"}, true, 4},
    {"four times a byte", {"ab", "a"}, {"12345678", "1234"}, true, 4},
    {"five times a byte is too many", {"a"}, {"abcde"}, false, 0},
    {"a search of four bytes", {"abcd", "a"}, {"x", "y"}, false, 0},
    {"replacements of more than 64 bytes in all",
     {"abc", "abd", "abe", "abf", "abg", "abh", "abi", "abj"},
     {kNine, kNine, kNine, kNine, kNine, kNine, kNine, kNine},
     false,
     0},
};

class ExpansionChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ExpansionChoice, TakesWhatFitsAndNothingElse) {
  const ChoiceCase& c = GetParam();
  if (!expansionHere()) GTEST_SKIP() << "this processor has no AVX-512 VBMI and VBMI2";
  const MarkExpansion expansion = prepareMarkExpansion(c.searches, c.replaces);
  EXPECT_EQ(expansion.usable, c.usable);
  if (c.usable) {
    EXPECT_EQ(expansion.width, c.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpansionChoice, testing::ValuesIn(kChoiceCases));

TEST(ExpansionChoice, NeverWithoutVectorsOrAnyOfItsSets) {
  const std::string_view searches[] = {"a"}, replaces[] = {"b"};
  EXPECT_FALSE(prepareMarkExpansion(searches, replaces, false).usable);
  for (CpuFeatures hide : {CpuFeatures{kAvx512Vbmi}, CpuFeatures{kAvx512Vbmi2}, CpuFeatures{kBmi1},
                           CpuFeatures{kPopcnt}}) {
    HiddenCpuFeatures hidden(hide);
    EXPECT_FALSE(prepareMarkExpansion(searches, replaces).usable) << hiddenFeatureName(hide);
  }
}

// Random searches of one to three bytes over few letters, so that
// candidates crowd, begin inside each other and run across group ends, with
// replacements of every width; each expansion starts where an earlier match
// may have left it and at a batch that is not the block's first.
TEST(ExpandMarks, GivesWhatThePlainReferenceGives) {
  if (!expansionHere()) GTEST_SKIP() << "this processor has no AVX-512 VBMI and VBMI2";
  std::mt19937 random(64);
  int expanded = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = round % 3 == 0 ? "abc" : round % 3 == 1 ? "ab" : "ab\r\n";
    auto randomString = [&](size_t length) {
      std::string s(length, ' ');
      for (char& ch : s) ch = alphabet[random() % alphabet.size()];
      return s;
    };
    std::vector<std::pair<std::string, std::string>> pairs(1 + random() % kMostMarkedSearches);
    for (auto& [search, replace] : pairs) {
      search = randomString(1 + random() % kMarkedBytes);
      replace = randomString(random() % (kMostExpansionWidth * search.size() + 1));
    }
    // Marked longest first, of equal lengths in the order given, as the
    // filter marks them.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::vector<std::string_view> searches, replaces;
    for (const auto& [search, replace] : pairs) {
      searches.push_back(search);
      replaces.push_back(replace);
    }
    const MarkExpansion expansion = prepareMarkExpansion(searches, replaces);
    if (!expansion.usable) continue;
    ++expanded;
    const size_t from = kMarkGroup * (random() % 3);
    const size_t count = kMarkGroup * (1 + random() % 5);
    const std::string block = randomString(from + count + 64);
    const size_t written = from + (round % 4 == 0 ? random() % 64 : random() % 3);
    std::vector<uint8_t> marks(count);
    std::vector<uint64_t> nonEmpty(count / kMarkGroup);
    markCandidates(prepareCandidateMarks(searches), block.data() + from, count, marks.data(),
                   nonEmpty.data());
    std::string out(expansionRoom(expansion, count), '\0');
    ExpansionState state{written, out.data(), 0};
    expandMarks(expansion, block.data(), from, from + count, marks.data(), nonEmpty.data(), state);
    ASSERT_GE(state.written, from + count) << "round " << round;
    ASSERT_LE(state.written, from + count + kMarkedBytes - 1) << "round " << round;
    const ReferenceResult want =
        referencePairs(std::string_view(block).substr(written, state.written - written), pairs);
    ASSERT_EQ(std::string(out.data(), state.slot), want.output) << "round " << round;
    ASSERT_EQ(state.tally, want.replaceTally) << "round " << round;
  }
  EXPECT_GT(expanded, 1000);
}

}  // namespace
