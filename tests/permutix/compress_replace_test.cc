// The byte-compress pass on its own, against replacement done the plain
// way: every occurrence at every position of a step and across step ends,
// each replacement no longer than its needle, starting anywhere an
// occurrence may start, with output areas that fill at any point. It runs
// only on processors with AVX-512 VBMI2; elsewhere these tests skip and
// say so, and the filter's own tests check that it is not chosen.
#include "permutix/compress_replace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hidden_cpu_features.h"
#include "occurrence_starts.h"
#include "permutix_reference.h"

namespace {

using permutix::canCompressReplace;
using permutix::compressReplace;
using permutix::DenseRun;
using permutix::insideAnOccurrence;
using permutix::occurrenceStarts;
using permutix::PreparedSearch;
using permutix::prepareSearch;
using permutix::referenceFilter;

// The needles the pass takes, each with replacements of every length up to
// its own; "\r\r\n" repeats a byte, so a candidate one byte early must not
// count.
struct NeedleCase {
  std::string needle;
  std::vector<std::string> replacements;
};
const NeedleCase kNeedles[] = {
    {"\n", {"", "-"}},
    {"\r\n", {"", "\n", "<>"}},
    {"abc", {"", "Z", "YZ", "XYZ"}},
    {"\r\r\n", {"", "\n", "\r\n"}},
};

// Runs the pass on input from `from` into an area of `room` bytes and
// checks all it says against the plain replacement of what it consumed.
// `dense`: the input never grows sparse, so the pass stops only for want of
// room or of input.
void checkPass(const std::string& needle, const std::string& replacement, const std::string& input,
               size_t from, size_t room, bool dense, const std::string& what) {
  const PreparedSearch search = prepareSearch(needle);
  ASSERT_TRUE(canCompressReplace(search, replacement)) << needle;
  // Exactly as long as the areas, so that AddressSanitizer sees any read or
  // write past them.
  std::vector<char> hay(input.begin(), input.end());
  std::vector<char> out(room, '\x55');
  const DenseRun run =
      compressReplace(search, hay.data(), input.size(), from, replacement, out.data(), room);
  const size_t n = needle.size();
  const std::string where = "'" + replacement + "' for '" + needle + "', " + what;
  ASSERT_GE(run.consumed, from) << where;
  ASSERT_LE(run.consumed, input.size()) << where;
  ASSERT_FALSE(
      insideAnOccurrence(occurrenceStarts(input, input.size(), needle, from), n, run.consumed))
      << where << ": stopped inside an occurrence, at " << run.consumed;
  ASSERT_LE(run.produced, room) << where;
  auto expected = referenceFilter(input.substr(from, run.consumed - from), needle, replacement);
  ASSERT_EQ(std::string(out.data(), run.produced), expected.output) << where;
  ASSERT_EQ(run.replaced, expected.replaceTally) << where;
  if (!dense) return;
  if (run.outOfRoom)
    EXPECT_GT(run.produced + 64 + n, room) << where << ": out of room with room left";
  else
    EXPECT_LT(input.size() - run.consumed, 64 + n) << where << ": stopped early";
}

class CompressReplaceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!canCompressReplace(prepareSearch("\r\n"), ""))
      GTEST_SKIP() << "this processor has no AVX-512 VBMI2: the byte-compress pass cannot run "
                      "here, and is not checked";
  }
};

// One or two occurrences in filler, the first at every position of the
// first steps, the second right after it or a little later: at a step's
// first and last positions and reaching into the next step. The pass
// starts at every possible place before the first.
TEST_F(CompressReplaceTest, OccurrencesAtEveryPositionOfAStep) {
  for (const NeedleCase& c : kNeedles)
    permutix::forTwoOccurrencesInFiller(
        c.needle, 200, 400, {0, 1, 7, 63, 64},
        [&](const std::string& input, size_t from, const std::string& what) {
          for (const std::string& replacement : c.replacements)
            checkPass(c.needle, replacement, input, from, 4096, false, what);
        });
}

// Occurrences a few bytes apart, back to back and in runs of their own
// bytes, where every step holds several and the output area fills at any
// point of a step.
TEST_F(CompressReplaceTest, DenseOccurrencesWithAreasThatFill) {
  std::mt19937 random(13);
  for (const NeedleCase& c : kNeedles)
    permutix::forDenseInputs(
        c.needle, random, 0, 300,
        [&](const std::string& input, size_t from, size_t room, const std::string& what) {
          for (const std::string& replacement : c.replacements)
            checkPass(c.needle, replacement, input, from, room, true, what);
        });
}

// Where occurrences become rare, the pass gives way, so that the filter
// chooses again; what it did until then is exact.
TEST_F(CompressReplaceTest, GivesWayWhereOccurrencesBecomeRare) {
  std::string input;
  for (int i = 0; i < 200; ++i) input += "abcdef\r\n";
  const size_t denseEnd = input.size();
  for (int i = 0; i < 30; ++i) input += std::string(2998, 's') + "\r\n";
  for (const std::string replacement : {"", "\n"}) {
    std::vector<char> out(input.size());
    const DenseRun run = compressReplace(prepareSearch("\r\n"), input.data(), input.size(), 0,
                                         replacement, out.data(), out.size());
    EXPECT_FALSE(run.outOfRoom);
    EXPECT_GE(run.consumed, denseEnd - 64);
    EXPECT_LT(run.consumed, denseEnd + 2 * 4096) << "went on far into the sparse part";
    auto expected = referenceFilter(input.substr(0, run.consumed), "\r\n", replacement);
    EXPECT_EQ(std::string(out.data(), run.produced), expected.output);
    EXPECT_EQ(run.replaced, expected.replaceTally);
  }
}

// The needles and replacements the pass cannot take: those that overlap
// themselves, those longer than three bytes, replacements longer than the
// needle; and none at all without the vector search or with VBMI2 hidden.
TEST(CompressReplaceChoice, OnlyExactNeedlesAndNoLongerReplacements) {
  EXPECT_FALSE(canCompressReplace(prepareSearch("aa"), ""));
  EXPECT_FALSE(canCompressReplace(prepareSearch("aba"), "b"));
  EXPECT_FALSE(canCompressReplace(prepareSearch("\r\n\r\n"), ""));
  EXPECT_FALSE(canCompressReplace(prepareSearch("\n"), "\r\n"));
  EXPECT_FALSE(canCompressReplace(prepareSearch("\r\n", false), ""));
  permutix::HiddenCpuFeatures hidden(permutix::kAvx512Vbmi2);
  EXPECT_FALSE(canCompressReplace(prepareSearch("\r\n"), ""));
}

}  // namespace
