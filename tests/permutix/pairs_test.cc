// The pairs filter over buffers: the cases that define which occurrence
// wins, and a comparison with the plain reference on random inputs and
// pairs read in every kind of split.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hidden_cpu_features.h"
#include "permutix/pairs_filter.h"
#include "permutix_reference.h"

namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

permutix::BufferFilterResult runPairs(std::string_view input, const Pairs& pairs,
                                      size_t blockSize = permutix::kDefaultBlockSize,
                                      size_t chunk = 0, bool allowVector = true) {
  std::vector<permutix::SearchPair> searchPairs;
  for (const auto& [search, replace] : pairs) searchPairs.push_back({search, replace});
  permutix::PairsSettings settings;
  settings.pairs = searchPairs;
  settings.blockSize = blockSize;
  settings.allowVector = allowVector;
  return permutix::filterPairsBuffer(input, settings, chunk);
}

// `length` bytes drawn from `alphabet`.
std::string randomText(std::mt19937& random, const std::string& alphabet, size_t length) {
  std::string s(length, ' ');
  for (char& c : s) c = alphabet[random() % alphabet.size()];
  return s;
}

struct PairsCase {
  const char* what;
  Pairs pairs;
  std::string input;
  std::string output;
  uint64_t tally;
};

void PrintTo(const PairsCase& c, std::ostream* out) { *out << c.what; }

const PairsCase kPairsCases[] = {
    {"two words swap", {{"cat", "dog"}, {"dog", "cat"}}, "cat dog dogcat", "dog cat catdog", 4},
    {"the longest wins where several start",
     {{"a", "1"}, {"abc", "3"}, {"ab", "2"}},
     "abcabaxa",
     "321x1",
     4},
    {"the leftmost wins over a longer one later", {{"bcd", "X"}, {"ab", "Y"}}, "abcd", "Ycd", 1},
    {"of equal search strings the first pair", {{"ab", "1"}, {"ab", "2"}}, "abab", "11", 2},
    {"an empty replacement deletes", {{"\r\n", ""}, {"\f", ""}}, "a\r\nb\fc\r", "abc\r", 2},
    {"DOS and old Mac line ends in one pass",
     {{"\r\n", "\n"}, {"\r", "\n"}},
     "a\r\nb\rc\n\r\r\n",
     "a\nb\nc\n\n\n",
     4},
    {"replacements are never searched again", {{"a", "ab"}, {"b", "a"}}, "aab", "ababa", 3},
    {"a partial occurrence at the end stays", {{"abc", "X"}, {"bd", "Y"}}, "xab", "xab", 0},
    {"a long one that fails gives way to a short one",
     {{"abcdefghij", "L"}, {"a", "s"}},
     "abcdefghiX abcdefghij",
     "sbcdefghiX L",
     2},
    {"a NUL ends a search string", {{"ab\0cd"s, "X"}, {"c", "Y"}}, "abcd", "XYd", 2},
    {"an empty search string never matches", {{"", "X"}, {"b", "Y"}}, "abc", "aYc", 1},
    {"bytes 0 and 255 pass", {{"\xff", "F"}, {"z", "Z"}}, "\0\xff z\0"s, "\0F Z\0"s, 2},
    {"more first bytes than vector compares take",
     {{"a", "A"},
      {"b", "B"},
      {"c", "C"},
      {"d", "D"},
      {"e", "E"},
      {"f", "F"},
      {"g", "G"},
      {"h", "H"},
      {"i", "I"},
      {"j", "J"}},
     "abcdefghijk",
     "ABCDEFGHIJk",
     10},
};

class PairsTable : public testing::TestWithParam<PairsCase> {};

// The ways the candidates are searched for, from the widest this
// processor has to the portable loop.
struct PassChoice {
  const char* name;
  permutix::CpuFeatures hidden;
  bool allowVector;
};
const PassChoice kPassChoices[] = {
    {"the widest passes", 0, true},
    {"no AVX-512 VBMI", permutix::kAvx512Vbmi, true},
    {"no AVX-512", permutix::kAvx512Vbmi2, true},
    {"the portable passes", 0, false},
};
void PrintTo(const PassChoice& c, std::ostream* out) { *out << c.name; }

// Each case as one block, and read a byte at a time with blocks of one, so
// every occurrence is met across a block's end too; by every pass.
TEST_P(PairsTable, GivesTheOutputAndTally) {
  const PairsCase& c = GetParam();
  for (const PassChoice& choice : kPassChoices) {
    permutix::HiddenCpuFeatures hidden(choice.hidden);
    for (size_t blockSize : {size_t{1}, size_t{3}, permutix::kDefaultBlockSize}) {
      auto got = runPairs(c.input, c.pairs, blockSize, 1, choice.allowVector);
      EXPECT_EQ(got.output, c.output) << "blocks of " << blockSize << ", " << choice.name;
      EXPECT_EQ(got.replaceTally, c.tally) << "blocks of " << blockSize << ", " << choice.name;
    }
  }
  auto want = permutix::referencePairs(c.input, c.pairs);
  EXPECT_EQ(want.output, c.output) << "the reference";
  EXPECT_EQ(want.replaceTally, c.tally) << "the reference";
}

INSTANTIATE_TEST_SUITE_P(Cases, PairsTable, testing::ValuesIn(kPairsCases));

// One pair through the pairs filter is the single-pair filter.
TEST(PairsFilter, OnePairAgreesWithTheDesignsFilter) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string input(random() % 300, 'a');
    for (char& c : input) c = "abc"[random() % 3];
    std::string search(1 + random() % 4, 'a'), replace(random() % 4, 'x');
    for (char& c : search) c = "abc"[random() % 3];
    auto want = permutix::referenceFilter(input, search, replace);
    auto got = runPairs(input, {{search, replace}}, 1 + random() % 16, random() % 5);
    ASSERT_EQ(got.output, want.output) << search << " in " << input;
    ASSERT_EQ(got.replaceTally, want.replaceTally) << search << " in " << input;
  }
}

// Random pairs over small alphabets, so that occurrences crowd, overlap,
// share first bytes and prefixes, and cross block ends; also with as many
// distinct first bytes as take the table lookup instead of vector compares.
class PairsByPass : public testing::TestWithParam<PassChoice> {};

TEST_P(PairsByPass, AgreesWithThePlainReference) {
  const PassChoice& choice = GetParam();
  permutix::HiddenCpuFeatures hidden(choice.hidden);
  std::mt19937 random(2027);
  for (int round = 0; round < 3000; ++round) {
    const std::string alphabet = round % 3 == 0 ? "abcdefghijkl\r\n" : "ab\r\n";
    auto randomString = [&](size_t most) {
      return randomText(random, alphabet, random() % (most + 1));
    };
    Pairs pairs(1 + random() % 12);
    for (auto& [search, replace] : pairs) {
      search = randomString(round % 10 == 0 ? 20 : 4);
      replace = randomString(5);
    }
    const std::string input = randomString(round % 50 == 0 ? 5000 : 200);
    const size_t blockSize = round % 4 == 0 ? permutix::kDefaultBlockSize : 1 + random() % 40;
    const size_t chunk = random() % 9;
    auto want = permutix::referencePairs(input, pairs);
    auto got = runPairs(input, pairs, blockSize, chunk, choice.allowVector);
    ASSERT_EQ(got.output, want.output) << "round " << round;
    ASSERT_EQ(got.replaceTally, want.replaceTally) << "round " << round;
  }
}

// Words, as the benchmark's text has them: many occurrences, of needles
// bare and between blanks, some longer than the eight bytes first compared,
// over inputs that span several batches of marks and block ends anywhere.
TEST_P(PairsByPass, AgreesWithThePlainReferenceOnWords) {
  const PassChoice& choice = GetParam();
  permutix::HiddenCpuFeatures hidden(choice.hidden);
  const std::vector<std::string> words = {"the", "of",    "and",       "a",       "in",  "is",
                                          "you", "to",    "thereupon", "theatre", "inn", "isle",
                                          "th",  "ofthe", "andante",   "yours"};
  std::mt19937 random(8);
  for (int round = 0; round < 60; ++round) {
    std::string input;
    while (input.size() < 9000 + random() % 9000) {
      input += words[random() % words.size()];
      input += " \r\n"[random() % 3 == 0 ? 1 + random() % 2 : 0];
    }
    Pairs pairs(1 + random() % 8);
    for (auto& [search, replace] : pairs) {
      search = words[random() % words.size()];
      if (random() % 2 == 0) search = " " + search + " ";
      replace = words[random() % words.size()].substr(0, random() % 6);
    }
    const size_t blockSizes[] = {permutix::kDefaultBlockSize, 4096 + random() % 100,
                                 1 + random() % 300};
    const size_t blockSize = blockSizes[round % 3];
    auto want = permutix::referencePairs(input, pairs);
    auto got = runPairs(input, pairs, blockSize, 0, choice.allowVector);
    ASSERT_EQ(got.output, want.output) << "round " << round;
    ASSERT_EQ(got.replaceTally, want.replaceTally) << "round " << round;
  }
}

// Dense occurrences of short searches, where the output of whole groups of
// positions is made from their marks at once: each case's motif repeated
// over several batches of marks, in blocks that end anywhere, by every pass.
struct DenseCase {
  const char* what;
  Pairs pairs;
  std::string motif;
};

void PrintTo(const DenseCase& c, std::ostream* out) { *out << c.what; }

const DenseCase kDenseCases[] = {
    {"words to words of other lengths",
     {{"the", "one"},
      {"of", "off"},
      {"and", "plus"},
      {"to", "unto"},
      {"a", "an"},
      {"in", "into"},
      {"is", "was"},
      {"you", "thee"}},
     "the of and, a to in is you. theory tone "},
    {"a match covering later candidates",
     {{"aba", "X"}, {"ba", "YY"}, {"a", "ZZZZ"}},
     "ababababa bab aab"},
    {"adjacent occurrences, one deleted", {{"ab", ""}, {"ba", "1234"}}, "abababbaab"},
    {"strings of one, two and three bytes to four times as many",
     {{"a", "1234"}, {"bc", "5678abcd"}, {"def", "xyzxyzxyzxyz"}},
     "abcdef abc defa"},
    {"replacements shorter than their searches",
     {{"abc", "z"}, {"b", ""}, {"cc", "c"}},
     "abcbccabbc"},
    {"a search of four bytes beside short ones",
     {{"abcd", "1"}, {"ab", "2"}, {"a", "3"}},
     "abcdabcabaa"},
    {"a replacement five times its search", {{"a", "12345"}, {"b", ""}}, "aabab"},
    {"CR-LF and lone CRs and LFs", {{"\r\n", "\n"}, {"\r", "\n"}, {"\n", "\r\n"}}, "x\r\n\r\r\n\n"},
    {"first bytes of both halves alike",
     {{"\x61\x71", "q"}, {"\xe1", "\x12\x21"}},
     "\x61\x71\xe1\x61\x12\xe1\x71"},
};

class DensePairs : public testing::TestWithParam<DenseCase> {};

TEST_P(DensePairs, AgreeWithThePlainReference) {
  const DenseCase& c = GetParam();
  // Dense stretches of 6 to 10 KB between sparse ones of a batch or more
  // that hold the motif once, so that batches replaced occurrence by
  // occurrence and batches made at once follow each other both ways.
  std::string input;
  std::mt19937 random(99);
  while (input.size() < 60000) {
    input += std::string(4096 + random() % 5000, '.');
    input += c.motif;
    input += std::string(random() % 3000, '.');
    const size_t denseEnd = input.size() + 6000 + random() % 4000;
    while (input.size() < denseEnd) {
      input += c.motif.substr(random() % c.motif.size());
      if (random() % 8 == 0) input += std::string(random() % 200, '.');
    }
  }
  const auto want = permutix::referencePairs(input, c.pairs);
  for (const PassChoice& choice : kPassChoices) {
    permutix::HiddenCpuFeatures hidden(choice.hidden);
    for (size_t blockSize :
         {permutix::kDefaultBlockSize, size_t{4099}, size_t{4096 + 64}, size_t{131}, size_t{64}}) {
      for (size_t chunk : {size_t{0}, size_t{777}}) {
        auto got = runPairs(input, c.pairs, blockSize, chunk, choice.allowVector);
        ASSERT_EQ(got.output, want.output)
            << choice.name << ", blocks of " << blockSize << ", reads of " << chunk;
        ASSERT_EQ(got.replaceTally, want.replaceTally)
            << choice.name << ", blocks of " << blockSize << ", reads of " << chunk;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DensePairs, testing::ValuesIn(kDenseCases));

// Random short searches over a few letters in long inputs: candidates in
// nearly every position, matches across every group, batch and block end.
TEST_P(PairsByPass, AgreesWithThePlainReferenceWhereShortSearchesCrowd) {
  const PassChoice& choice = GetParam();
  permutix::HiddenCpuFeatures hidden(choice.hidden);
  std::mt19937 random(4096);
  for (int round = 0; round < 150; ++round) {
    const std::string alphabet = round % 2 == 0 ? "abc" : "ab\r\n.";
    auto randomString = [&](size_t length) { return randomText(random, alphabet, length); };
    Pairs pairs(1 + random() % 8);
    for (auto& [search, replace] : pairs) {
      search = randomString(1 + random() % 3);
      replace = randomString(random() % (4 * search.size() + 2));
    }
    const std::string input = randomString(5000 + random() % 15000);
    const size_t blockSizes[] = {permutix::kDefaultBlockSize, 4096 + random() % 200,
                                 64 + random() % 400};
    const size_t blockSize = blockSizes[round % 3];
    auto want = permutix::referencePairs(input, pairs);
    auto got = runPairs(input, pairs, blockSize, random() % 3 == 0 ? random() % 5000 : 0,
                        choice.allowVector);
    ASSERT_EQ(got.output, want.output) << "round " << round;
    ASSERT_EQ(got.replaceTally, want.replaceTally) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PairsByPass, testing::ValuesIn(kPassChoices));

}  // namespace
