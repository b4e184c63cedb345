// The substitution filter over buffers: the cases that define its output,
// and a comparison with the plain one-byte-at-a-time window on random inputs
// read in every possible split.
#include "permutix/filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hidden_cpu_features.h"
#include "permutix_reference.h"

namespace {

using permutix::filterBuffer;
using permutix::FilterSettings;
using permutix::referenceFilter;

struct FilterCase {
  const char* what;
  std::string searchStr;
  std::string replaceStr;
  std::string input;
  std::string output;
  uint64_t tally;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.what; }

using namespace std::string_literals;

const FilterCase kFilterCases[] = {
    {"empty input", "abc", "x", "", "", 0},
    {"input shorter than the search string", "abcd", "x", "abc", "abc", 0},
    {"aa for b in aaa", "aa", "b", "aaa", "ba", 1},
    {"aa for b in aaaa", "aa", "b", "aaaa", "bb", 2},
    {"occurrences never overlap", "aba", "x", "ababa", "xba", 1},
    {"an occurrence ending with the input", "ab", "Q", "xxab", "xxQ", 1},
    {"an occurrence that is the whole input", "ab", "Q", "ab", "Q", 1},
    {"replacement text is never searched again", "a", "aa", "aaa", "aaaaaa", 3},
    {"a replacement that holds the search string", "ab", "aab", "abb", "aabb", 1},
    {"equal strings count", "abc", "abc", "abcxabcabc", "abcxabcabc", 3},
    {"equal strings that overlap themselves count without overlap", "aa", "aa", "aaaaa", "aaaaa",
     2},
    {"equal single bytes count", "a", "a", "banana", "banana", 3},
    {"an empty replacement deletes", "\r\n", "", "a\r\nb\rc\nd\n\r\r\n\r\n", "ab\rc\nd\n\r", 3},
    {"bytes 0, 26 and 255 pass and end nothing", "b", "Q", "a\0b\x1a\xff"s + "b\0"s,
     "a\0Q\x1a\xffQ\0"s, 2},
    {"after a replacement fewer than n bytes left", "abc", "X", "abcab", "Xab", 1},
    {"a partial occurrence at the end", "abc", "X", "xxab", "xxab", 0},
    {"one byte for one byte", " ", "_", "a b  c ", "a_b__c_", 4},
    {"one byte for several", " ", "<>", "a b ", "a<>b<>", 2},
    {"one byte deleted", "\r", "", "\ra\r\rb\r", "ab", 4},
    {"bytes above 127 in both strings", "\xff\xfe", "\x80", "\xff\xff\xfe\xfe", "\xff\x80\xfe", 1},
    {"a long replacement", "x", std::string(5000, 'r'), "axbxc",
     "a" + std::string(5000, 'r') + "b" + std::string(5000, 'r') + "c", 2},
    {"a NUL in the search string ends it", "ab\0cd"s, "X", "abcd", "Xcd", 1},
    {"a NUL in the replacement ends it", "ab", "X\0Y"s, "abab", "XX", 2},
    {"a self-overlapping search string, leftmost first", "abab", "X", "abababab", "XX", 2},
    {"a search string whose rarest bytes repeat", "zqzq", "!", "zqzzqzqzq", "zqz!zq", 1},
};

class FilterCaseTest : public testing::TestWithParam<FilterCase> {};

// Every case, read all at once and in pieces of one, two and three bytes, on
// the vector and the portable paths.
TEST_P(FilterCaseTest, GivesTheDefinedOutputAndTally) {
  const FilterCase& c = GetParam();
  {
    auto reference = referenceFilter(c.input, c.searchStr, c.replaceStr);
    EXPECT_EQ(reference.output, c.output) << "the reference disagrees with the case";
    EXPECT_EQ(reference.replaceTally, c.tally);
  }
  for (bool vector : {true, false}) {
    for (size_t blockSize : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{256 * 1024}}) {
      FilterSettings settings{c.searchStr, c.replaceStr, blockSize, vector};
      auto result = filterBuffer(c.input, settings);
      EXPECT_EQ(result.output, c.output) << c.what << ", block size " << blockSize;
      EXPECT_EQ(result.replaceTally, c.tally) << c.what << ", block size " << blockSize;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FilterCaseTest, testing::ValuesIn(kFilterCases));

std::string randomText(std::mt19937& random, const std::string& alphabet, size_t length) {
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

// Small alphabets make occurrences, near misses and self-overlaps common; tiny
// blocks and reads of one to a few bytes put every block boundary at every
// position of an occurrence.
TEST(FilterDifferential, MatchesTheWindowOnRandomInputsWithTinyBlocks) {
  std::mt19937 random(1234);
  const std::string alphabets[] = {"ab", "abc", std::string("a\0b", 3), "xy\r\n"};
  for (int round = 0; round < 6000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string searchStr = randomText(random, alphabet, 1 + random() % 5);
    std::string replaceStr;
    switch (random() % 4) {
      case 0: replaceStr = searchStr; break;  // counting
      case 1: break;                          // deleting
      default: replaceStr = randomText(random, alphabet, random() % 4); break;
    }
    std::string input = randomText(random, alphabet, random() % 200);
    auto expected = referenceFilter(input, searchStr, replaceStr);
    FilterSettings settings{searchStr, replaceStr, 1 + random() % 9, round % 3 != 0};
    size_t chunk = random() % 4;  // 0: each read fills what it is offered
    auto result = filterBuffer(input, settings, chunk);
    ASSERT_EQ(result.output, expected.output)
        << "round " << round << " search '" << searchStr << "' replace '" << replaceStr
        << "' block " << settings.blockSize << " chunk " << chunk << " input '" << input << "'";
    ASSERT_EQ(result.replaceTally, expected.replaceTally) << "round " << round;
  }
}

// Long inputs with the ordinary block size and reads of random sizes run the
// 32- and 64-position steps of the vector search and its batches.
TEST(FilterDifferential, MatchesTheWindowOnLongInputsWithLargeBlocks) {
  std::mt19937 random(99);
  const std::string alphabet = "aaaaaaaaabbbbc \n";
  for (int round = 0; round < 300; ++round) {
    std::string searchStr = randomText(random, alphabet, 1 + random() % 6);
    std::string replaceStr =
        round % 3 == 0 ? searchStr : randomText(random, alphabet, random() % 3);
    std::string input = randomText(random, alphabet, 1000 + random() % 20000);
    auto expected = referenceFilter(input, searchStr, replaceStr);
    size_t blockSize = round % 2 ? permutix::kDefaultBlockSize : 64 + random() % 3000;
    for (bool vector : {true, false}) {
      FilterSettings settings{searchStr, replaceStr, blockSize, vector};
      auto result = filterBuffer(input, settings, random() % 5000);
      ASSERT_EQ(result.output, expected.output)
          << "round " << round << " search '" << searchStr << "' replace '" << replaceStr << "'";
      ASSERT_EQ(result.replaceTally, expected.replaceTally) << "round " << round;
    }
  }
}

// A search string longer than a block: held-back bytes span several reads.
TEST(FilterDifferential, SearchStringsLongerThanABlock) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string searchStr = randomText(random, "ab", 300 + random() % 100);
    std::string input;
    while (input.size() < 5000) {
      input += random() % 2 ? searchStr : randomText(random, "ab", random() % 400);
      if (random() % 3 == 0) input += searchStr.substr(0, random() % searchStr.size());
    }
    std::string replaceStr = round % 2 ? "R" : searchStr;
    auto expected = referenceFilter(input, searchStr, replaceStr);
    FilterSettings settings{searchStr, replaceStr, 1 + random() % 64, round % 4 != 1};
    auto result = filterBuffer(input, settings, random() % 50);
    ASSERT_EQ(result.output, expected.output) << "round " << round;
    ASSERT_EQ(result.replaceTally, expected.replaceTally) << "round " << round;
  }
}

// Inputs where occurrences lie close together, so that the dense methods
// take over from the search: a few bytes apart, one after another in runs
// of one byte, and mixed with stretches that hold none, read in blocks of
// every size from a few steps of 32 to the ordinary one.
struct DenseWorkload {
  const char* what;
  std::string searchStr;
  std::vector<std::string> replacements;
  // Pieces the input is made of, drawn at random.
  std::vector<std::string> pieces;
};

const DenseWorkload kDenseWorkloads[] = {
    {"CR-LF every few bytes",
     "\r\n",
     {"", "\n", "<>", std::string(32, 'L'), std::string(33, 'L')},
     {"abcdef\r\n", "ab\r\n", "\r\n", "\r", "\n", "\r\r\n", "xyz"}},
    {"a line feed made longer", "\n", {"\r\n", "", "\n", "."}, {"abc\n", "\n", "a", "\n\n\n"}},
    {"CR-LF a line apart, now and then a long line",
     "\r\n",
     {"", "\n", "<>", "\r\n"},
     {"a line of some fifty characters, give or take a few\r\n", "a short line\r\n",
      "a line of about thirty bytes\r\n", "a line of about thirty bytes\r\n",
      "a line of about thirty bytes\r\n", std::string(2100, 'w') + "\r\n"}},
    {"a line feed a line apart",
     "\n",
     {"\r\n", ""},
     {"a line of some fifty characters, give or take a few\n", "a line of thirty or so\n",
      "a line of thirty or so\n", "a line of thirty or so\n", std::string(1000, 'w') + "\n"}},
    {"three bytes, dense", "abc", {"", "X", "abcabc"}, {"abc", "ab", "c", "abcabc", "xx"}},
    {"aa in runs of a",
     "aa",
     {"b", "", "aa", "a", "xyz", std::string(300, 'r')},
     {"a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaa", "b", "ab"}},
    {"aaa in runs of a", "aaa", {"", "aa", "Q"}, {"a", "aaaaaaaaaaaaaaaa", "b", "aaab"}},
    {"two blanks", "  ", {" ", ""}, {" ", "  ", "word", "   "}},
    // Runs of lengths prime to a step's, so that occurrences fall at every
    // offset of a step, at its end too, reaching into the next.
    {"CR-LF tens of bytes apart",
     "\r\n",
     {"", "\n", "<=>", std::string(32, 'L')},
     {std::string(15, 'r') + "\r\n", std::string(29, 'r') + "\r\n", std::string(41, 'r') + "\r\n",
      std::string(61, 'r') + "\r\n", std::string(62, 'r') + "\r\n", std::string(67, 'r') + "\r\n",
      std::string(131, 'r') + "\r\n", "\r"}},
    {"three bytes tens of bytes apart",
     "abc",
     {"", "Z", "abcd"},
     {std::string(17, 'b') + "abc", std::string(60, 'c') + "abc", std::string(63, 'a') + "abc",
      std::string(95, 'b') + "abc", "ab"}},
    // Deleting, where the compacting pass takes over: one to three bytes a
    // few bytes apart, back to back and beside their own bytes; a longer
    // needle, which it never takes.
    {"one byte deleted, a few bytes apart",
     "\n",
     {"", "<>"},
     {"ab\n", "\n", "abcdefg\n", "\n\n", "x"}},
    {"CR-CR-LF deleted, a few bytes apart",
     "\r\r\n",
     {"", "\n"},
     {"ab\r\r\n", "\r", "\r\r\n", "\n", "x\r\r", "\r\r\n\r\r\n"}},
    {"a four-byte needle deleted, dense", "<br>", {"", "\n"}, {"ab<br>", "<br>", "<b", "r>", "x"}},
    // Stretches of CR-LF every 8 bytes and of lines of 62, so that a dense
    // pass gives way and the filter chooses again, many times a block.
    {"CR-LF now every 8 bytes, now a line apart",
     "\r\n",
     {"", "\n"},
     {[] {
        std::string lines;
        for (int i = 0; i < 40; ++i) lines += "abcdef\r\n";
        return lines;
      }(),
      [] {
        std::string lines;
        for (int i = 0; i < 20; ++i) lines += std::string(60, 's') + "\r\n";
        return lines;
      }(),
      "\r"}},
    {"dense, then none for a while",
     "\r\n",
     {"", "-"},
     {"ab\r\n", "ab\r\n", "ab\r\n", std::string(3000, 'z'), std::string(5000, 'a')}},
};

void PrintTo(const DenseWorkload& w, std::ostream* out) { *out << w.what; }

std::string denseInput(std::mt19937& random, const std::vector<std::string>& pieces, size_t size) {
  std::string input;
  while (input.size() < size) input += pieces[random() % pieces.size()];
  return input;
}

// Runs `rounds` random inputs of the workload through the filter, each with
// every replacement, on the vector and the portable path, and compares with
// the plain window. `also` names what else the run is under.
void checkDenseWorkload(const DenseWorkload& w, int rounds, const std::string& also) {
  std::mt19937 random(77);
  for (int round = 0; round < rounds; ++round) {
    std::string input = denseInput(random, w.pieces, 2000 + random() % 30000);
    for (const std::string& replaceStr : w.replacements) {
      auto expected = referenceFilter(input, w.searchStr, replaceStr);
      // The dense methods take over after a first batch of occurrences,
      // which only a block of some size goes beyond.
      size_t blockSize = round % 4 == 0   ? permutix::kDefaultBlockSize
                         : round % 4 == 1 ? 4096 + random() % 16384
                                          : 33 + random() % 3000;
      for (bool vector : {true, false}) {
        FilterSettings settings{w.searchStr, replaceStr, blockSize, vector};
        size_t chunk = round % 3 == 0 ? 0 : 1 + random() % 5000;
        auto result = filterBuffer(input, settings, chunk);
        ASSERT_EQ(result.replaceTally, expected.replaceTally)
            << w.what << ", replacement '" << replaceStr << "', block " << blockSize << ", chunk "
            << chunk << ", vector " << vector << also;
        ASSERT_EQ(result.output, expected.output)
            << w.what << ", replacement '" << replaceStr << "', block " << blockSize << ", chunk "
            << chunk << ", vector " << vector << also;
      }
    }
  }
}

class DenseFilterTest : public testing::TestWithParam<DenseWorkload> {};

TEST_P(DenseFilterTest, MatchesTheWindow) { checkDenseWorkload(GetParam(), 24, ""); }

// The same with each instruction set hidden in turn, so that every choice
// of pass the filter can make on some processor is run: the passes that
// need what is hidden give way to others, down to the portable one.
TEST_P(DenseFilterTest, MatchesTheWindowWithEachFeatureHidden) {
  for (permutix::CpuFeatures feature : permutix::kEachHiddenFeature) {
    permutix::HiddenCpuFeatures hidden(feature);
    checkDenseWorkload(GetParam(), 4,
                       std::string(", ") + permutix::hiddenFeatureName(feature) + " hidden");
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DenseFilterTest, testing::ValuesIn(kDenseWorkloads));

// Rare occurrences, alone or two close together, at every position around
// the 128-position stretches the vector search and count skip or count
// whole: an occurrence at a stretch's first or last candidate, or one
// reaching into the next, is neither skipped nor counted twice.
TEST(FilterSparse, OccurrencesAtEveryPositionAroundASkippedStretch) {
  const std::pair<std::string, std::string> strings[] = {
      {"azure kayak", "AZURE KAYAK"}, {"the", "the"}, {"zq", ""}, {"zqz", "zqz"}, {"kaz", "!"}};
  // The stretches are skipped in 512-bit registers where the processor has
  // AVX-512, in 256-bit ones where it does not.
  for (permutix::CpuFeatures hide :
       {permutix::CpuFeatures{0}, permutix::CpuFeatures{permutix::kAvx512Vbmi2}})
    for (const auto& [searchStr, replaceStr] : strings) {
      permutix::HiddenCpuFeatures hidden(hide);
      for (size_t at = 0; at < 420; ++at) {
        for (size_t second : {size_t{0}, size_t{1}, size_t{97}}) {
          std::string input(700, '.');
          input.replace(at, searchStr.size(), searchStr);
          if (second != 0 && at + searchStr.size() + second + searchStr.size() <= input.size())
            input.replace(at + searchStr.size() + second, searchStr.size(), searchStr);
          auto expected = referenceFilter(input, searchStr, replaceStr);
          for (size_t blockSize : {permutix::kDefaultBlockSize, size_t{200}, size_t{333}}) {
            auto result = filterBuffer(input, FilterSettings{searchStr, replaceStr, blockSize});
            ASSERT_EQ(result.output, expected.output)
                << "'" << searchStr << "' at " << at << " and " << second << " after, block "
                << blockSize << ", " << permutix::hiddenFeatureName(hide) << " hidden";
            ASSERT_EQ(result.replaceTally, expected.replaceTally)
                << "'" << searchStr << "' at " << at << " and " << second << " after, block "
                << blockSize;
          }
        }
      }
    }
}

// A run of the repeated byte that goes on across many blocks: the bytes
// that could still begin an occurrence wait for the next block, and the
// count goes on from the run's start, not from each block's.
TEST(FilterDense, ARunLongerThanManyBlocks) {
  for (size_t runLength : {size_t{99999}, size_t{100000}, size_t{100001}}) {
    std::string input = "b" + std::string(runLength, 'a') + "b";
    auto expected = referenceFilter(input, "aa", "c");
    for (size_t blockSize : {size_t{33}, size_t{1000}, size_t{4096}, permutix::kDefaultBlockSize}) {
      auto result = filterBuffer(input, FilterSettings{"aa", "c", blockSize});
      EXPECT_EQ(result.output, expected.output) << runLength << " a's, block " << blockSize;
      EXPECT_EQ(result.replaceTally, runLength / 2);
    }
  }
}

// Reads shorter than a step with occurrences dense enough for the dense
// method, which then has nothing whole to work on: it must leave the output
// as it found it, with no empty piece to write (a write of nothing looks
// like a failed one). Found by the fuzz target.
TEST(FilterDense, ReadsShorterThanAStep) {
  std::string input = std::string(22, 'x') + std::string(37, '\r') + "x\n\r\rx";
  auto expected = referenceFilter(input, "\r", "");
  for (size_t chunk : {size_t{1}, size_t{12}, size_t{31}}) {
    auto result = filterBuffer(input, FilterSettings{"\r", "", 33}, chunk);
    EXPECT_EQ(result.output, expected.output) << "reads of " << chunk;
    EXPECT_EQ(result.replaceTally, 39u) << "reads of " << chunk;
  }
}

// Inputs where every position that can hold an occurrence holds one, for
// tens of kilobytes in one block: the vector byte map and count add hits
// up in byte lanes, which must be added up before any can overflow.
TEST(FilterDense, EveryPossibleOccurrenceCountedInLongBlocks) {
  struct Case {
    std::string searchStr, replaceStr, piece;
  };
  const Case cases[] = {
      {" ", "_", " "},     // the byte map
      {"x", "x", "x"},     // the byte map, with nothing to change
      {"ab", "ab", "ab"},  // counting
      {"the", "the", "the"},
  };
  for (const Case& c : cases) {
    for (size_t repeats : {size_t{8191}, size_t{8192}, size_t{40001}}) {
      std::string input;
      for (size_t i = 0; i < repeats; ++i) input += c.piece;
      auto expected = referenceFilter(input, c.searchStr, c.replaceStr);
      for (bool vector : {true, false}) {
        auto result = filterBuffer(
            input, FilterSettings{c.searchStr, c.replaceStr, permutix::kDefaultBlockSize, vector});
        EXPECT_EQ(result.replaceTally, repeats) << "'" << c.searchStr << "' x " << repeats;
        EXPECT_EQ(result.output, expected.output) << "'" << c.searchStr << "' x " << repeats;
      }
    }
  }
}

TEST(Filter, EveryByteValuePassesUnchanged) {
  std::string input;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) input += static_cast<char>(b);
  for (std::string searchStr : {"\xfe\xff", "\x01", "\x1a\x1b\x1c"}) {
    auto expected = referenceFilter(input, searchStr, "");
    auto result = filterBuffer(input, FilterSettings{searchStr, "", 5});
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(result.replaceTally, 3u);
    EXPECT_EQ(result.output.size(), input.size() - 3 * searchStr.size());
  }
}

TEST(Filter, BlockSizesOutOfRangeAreTakenAsTheNearest) {
  for (size_t blockSize : {size_t{0}, SIZE_MAX}) {
    auto result = filterBuffer("a cat and a cat", FilterSettings{"cat", "dog", blockSize});
    EXPECT_EQ(result.output, "a dog and a dog") << "block size " << blockSize;
    EXPECT_EQ(result.replaceTally, 2u);
  }
}

}  // namespace
